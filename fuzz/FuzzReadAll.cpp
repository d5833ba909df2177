// ReadAll against a device whose answers are the input, cut at NUL bytes: one answer per command
// line. A second read follows on the answers left, from the state the first one reached.
#include "AnswerModel.h"
#include "ManagerSession.h"
#include "MemoryPort.h"
#include "ReadAllProbe.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ManagerSession session(',', 0);
    session.LogIn();
    const auto answers = AnswerModel::Split(data, size);
    MemoryPort::Instance().AnswerLines(answers);
    AnswerModel model(answers);
    ProbeReadAll(session, model);
    if (model.AnswersLeft())
        ProbeReadAll(session, model);
    return 0;
}
