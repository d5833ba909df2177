// The yardstick under a progress dialog: what Qt itself takes to open and close one modal dialog
// over a main window, with no program of ours in it. A dialog with a caption, a bar and a button
// is built at the press and shown modally; on its show event a worker starts, hands one call to
// the UI thread and waits until it has been carried out, as a command's log line is, then ends;
// its end closes the dialog, which is destroyed. Opening: from the press to that call carried
// out. Closing: from the worker's end to the dialog destroyed. Medians of several presses, each
// after the event loop has run for a while, with the pointer where a menu item leaves it.
// With --bauds, the same dialog's worker also makes a press's exchanges at each rate: it waits
// out an exchange's bytes, the UI thread idle meanwhile, then hands over three calls in turn, as
// a reply's log line, its step and the next command's log line are; the median of the three.
//   bench_bare_dialog [--runs N] [--bauds 2400,9600,38400] [--place TEXT] [--raw]
// --raw prints after the rows a line with the medians of opening and closing in milliseconds,
// then those of the three hand-overs by baud ("2400=0.310,9600=0.290"; "-" without --bauds).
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
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Budget.h"
#include "EventLoop.h"
#include "Table.h"

namespace {
using Clock = std::chrono::steady_clock;

// Hands one call to the UI thread through the dialog's event queue and waits until it has been
// carried out, as a log line or a progress step is; gives the moment it was carried out.
Clock::time_point HandOver(QDialog* dialog) {
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    Clock::time_point carriedOut;
    QMetaObject::invokeMethod(dialog, [&] {
        carriedOut = Clock::now();
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
        wake.notify_one();
    });
    std::unique_lock<std::mutex> lock(mutex);
    wake.wait(lock, [&done] { return done; });
    return carriedOut;
}

// Runs `body` on a thread of its own, then closes the dialog, as a task's end does.
class Worker {
public:
    Worker(QDialog* dialog, const std::function<void(QDialog*)>& body)
        : thread([dialog, body] {
              body(dialog);
              QMetaObject::invokeMethod(dialog, [dialog] { dialog->done(QDialog::Accepted); });
          }) {}
    ~Worker() { thread.join(); }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

private:
    std::thread thread;
};

class BareDialog : public QDialog {
public:
    BareDialog(QWidget* owner, std::function<void(QDialog*)> task)
        : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
          task(std::move(task)) {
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
            worker = std::make_unique<Worker>(this, task);
    }

private:
    std::function<void(QDialog*)> task;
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
        BareDialog dialog(&window, [&carriedOut, &ended](QDialog* shown) {
            carriedOut = HandOver(shown);
            ended = Clock::now();
        });
        dialog.exec();
    }
    const Clock::time_point destroyed = Clock::now();
    return {bench::Ms(carriedOut - pressed), bench::Ms(destroyed - ended)};
}

// One dialog's exchanges: each time the worker has waited out an exchange's bytes, with the UI
// thread idle, it hands over a reply's log line, its step and the next command's log line. Adds
// the milliseconds from the end of each wait to the third carried out.
void ExchangesOnce(QMainWindow& window, int baud, std::vector<double>& taken) {
    const auto wait = std::chrono::microseconds(int64_t(bench::ExchangeBytes) * bench::BitsPerByte *
                                                1'000'000 / baud);
    BareDialog dialog(&window, [wait, &taken](QDialog* shown) {
        for (int i = 0; i < bench::ExchangesPerPress; ++i) {
            std::this_thread::sleep_for(wait);
            const Clock::time_point woken = Clock::now();
            HandOver(shown);
            HandOver(shown);
            const Clock::time_point third = HandOver(shown);
            taken.push_back(bench::Ms(third - woken));
        }
    });
    dialog.exec();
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
    std::vector<int> bauds;
    std::string place;
    bool raw = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--raw") == 0)
            raw = true;
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--bauds") == 0 && i + 1 < argc)
            bauds = bench::ParseBauds(argv[++i]);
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
    std::string measured; // "2400: 0.31, 9600: 0.29"
    std::string raws;     // "2400=0.310,9600=0.290"
    for (int baud : bauds) {
        std::vector<double> taken;
        for (int i = 0; i < runs; ++i) {
            bench::RunEventLoopFor(50);
            ExchangesOnce(window, baud, taken);
        }
        const double median = bench::Median(taken);
        const bool first = raws.empty();
        measured += first ? "" : ", ";
        measured += std::to_string(baud) + bench::Format(": %.2f", median);
        raws += first ? "" : ",";
        raws += std::to_string(baud) + bench::Format("=%.3f", median);
    }
    if (!bauds.empty())
        bench::Row("The same dialog's worker" + place +
                       ": three hand-overs after the UI thread idled for an exchange's bytes (" +
                       std::to_string(bench::ExchangeBytes) + ") at each baud rate",
                   measured + " ms (medians of " + std::to_string(runs * bench::ExchangesPerPress) +
                       ")",
                   "");
    if (raw)
        std::printf("%.3f %.3f %s\n", bench::Median(opening), bench::Median(closing),
                    raws.empty() ? "-" : raws.c_str());
    return 0;
}
