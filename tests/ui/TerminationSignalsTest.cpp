// A stop request from the system ends the event loop and leaves no box waiting for a click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <csignal>

#include "MessageBoxRecorder.h"
#include "TerminationSignals.h"

TEST(TerminationSignals, StopRequestEndsTheLoopAndAnswersLaterBoxesUnseen) {
    for (int signal : {SIGTERM, SIGINT}) {
        MessageBoxRecorder recorder;
        const TerminationSignals stopRequests;
        QTimer::singleShot(0, [signal] { std::raise(signal); });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(10000);
        EXPECT_EQ(QApplication::exec(), 0) << signal;
        EXPECT_EQ(platform::MessageBox("a", "b", platform::MB_YESNO | platform::MB_ICONQUESTION),
                  platform::IDNO);
        EXPECT_EQ(platform::MessageBox("a", "b", platform::MB_OK | platform::MB_ICONERROR),
                  platform::IDOK);
        EXPECT_TRUE(recorder.Boxes().empty());
    }
}
