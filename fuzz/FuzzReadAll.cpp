// ReadAll against a device whose answers are the input, cut at NUL bytes: the first part's first
// byte picks the baud rate, then one answer per command line. A second read follows on the
// answers left, from the state the first one reached.
#include "AnswerModel.h"
#include "ManagerSession.h"
#include "ReadAllProbe.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AnswerModel::Input input = AnswerModel::Parse(data, size);
    ManagerSession session(',', 0, input.baudRate);
    session.LogIn();
    AnswerModel model(input.answers, input.baudRate, session.Manager().Options().timeout);
    model.Deliver();
    ProbeReadAll(session, model);
    if (model.AnswersLeft())
        ProbeReadAll(session, model);
    return 0;
}
