// The yardstick under a progress dialog: what Qt itself takes to open and close one modal dialog
// over a main window, with no program of ours in it. A dialog with a caption, a bar and a button
// is built at the press and shown modally; on its show event a worker starts, hands one call to
// the UI thread and waits until it has been carried out, as a command's log line is, then ends;
// its end closes the dialog, which is destroyed. Opening: from the press to that call carried
// out. Closing: from the worker's end to the dialog destroyed. Medians of several presses, each
// after the event loop has run for a while, with the pointer where a menu item leaves it.
//   bench_bare_dialog [--runs N] [--place TEXT] [--raw]
// --raw prints after the row a line with the medians of opening and closing, in milliseconds.
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EventLoop.h"
#include "Table.h"

namespace {
using Clock = std::chrono::steady_clock;

// A worker that hands one call to the UI thread and waits for it, then posts its end.
class Worker {
public:
    Worker(QDialog* dialog, Clock::time_point& carriedOut, Clock::time_point& ended)
        : thread([this, dialog, &carriedOut, &ended] {
              QMetaObject::invokeMethod(dialog, [this, &carriedOut] {
                  carriedOut = Clock::now();
                  const std::lock_guard<std::mutex> lock(mutex);
                  done = true;
                  wake.notify_one();
              });
              std::unique_lock<std::mutex> lock(mutex);
              wake.wait(lock, [this] { return done; });
              ended = Clock::now();
              QMetaObject::invokeMethod(dialog, [dialog] { dialog->done(QDialog::Accepted); });
          }) {}
    ~Worker() { thread.join(); }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

private:
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::thread thread;
};

class BareDialog : public QDialog {
public:
    BareDialog(QWidget* owner, Clock::time_point& carriedOut, Clock::time_point& ended)
        : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
          carriedOut(carriedOut), ended(ended) {
        setWindowTitle(QStringLiteral("Nuvar - Konfigurator"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Trwa wymiana danych..."), this));
        layout->addWidget(new QProgressBar(this));
        layout->addWidget(new QPushButton(QStringLiteral("Anuluj"), this));
    }

protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        if (!worker)
            worker = std::make_unique<Worker>(this, carriedOut, ended);
    }

private:
    Clock::time_point& carriedOut;
    Clock::time_point& ended;
    std::unique_ptr<Worker> worker;
};

struct Press {
    double openMs = 0;
    double closeMs = 0;
};

Press PressOnce(QMainWindow& window) {
    Clock::time_point carriedOut;
    Clock::time_point ended;
    const Clock::time_point pressed = Clock::now();
    {
        BareDialog dialog(&window, carriedOut, ended);
        dialog.exec();
    }
    const Clock::time_point destroyed = Clock::now();
    return {bench::Ms(carriedOut - pressed), bench::Ms(destroyed - ended)};
}

void ShowAndSettle(QMainWindow& window) {
    window.menuBar()->addMenu(QStringLiteral("Lokalizator"));
    window.setCentralWidget(new QLabel(QStringLiteral("Nuvar - Konfigurator"), &window));
    window.resize(447, 280);
    window.show();
    while (!window.windowHandle()->isExposed())
        bench::RunEventLoopFor(5);
    // Where a click on the first item of the first menu leaves the pointer.
    QCursor::setPos(window.mapToGlobal(QPoint(40, window.menuBar()->height() + 12)));
    bench::RunEventLoopFor(100);
}
} // namespace

int main(int argc, char* argv[]) {
    int runs = 15;
    std::string place;
    bool raw = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--raw") == 0)
            raw = true;
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--place") == 0 && i + 1 < argc)
            place = std::string(", ") + argv[++i];
    }
    QApplication application(argc, argv);
    QMainWindow window;
    ShowAndSettle(window);
    std::vector<double> opening;
    std::vector<double> closing;
    std::vector<double> both;
    for (int i = 0; i < runs; ++i) {
        bench::RunEventLoopFor(50);
        const Press press = PressOnce(window);
        opening.push_back(press.openMs);
        closing.push_back(press.closeMs);
        both.push_back(press.openMs + press.closeMs);
    }
    bench::Row("A bare Qt modal dialog (caption, bar, button) over a main window" + place +
                   ": press to a worker's first hand-over carried out; worker's end to the dialog "
                   "destroyed",
               "opening " + bench::Format("%.1f", bench::Median(opening)) + " ms, closing " +
                   bench::Format("%.1f", bench::Median(closing)) + " ms, both " +
                   bench::Format("%.1f", bench::Median(both)) + " ms (medians of " +
                   std::to_string(runs) + ")",
               "");
    if (raw)
        std::printf("%.3f %.3f\n", bench::Median(opening), bench::Median(closing));
    return 0;
}
