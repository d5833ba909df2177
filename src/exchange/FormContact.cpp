// The progress dialog: the worker runs the task, the dialog polls its exit code.
#include "exchange/FormContact.h"

#include "device/Cmanager.h"
#include "platform/qt/QtPictures.h"
#include "platform/qt/QtText.h"
#include "ui_FormContact.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QMetaObject>
#include <QPixmap>
#include <QShowEvent>

namespace {
const QString cancellingTitle = QStringLiteral("Trwa przerywanie...");

// A new window hands its icon to the window system in every size the icon has: for the program's
// own some hundred kilobytes, sent to the X server at every dialog. The dialog keeps the sizes a
// title bar shows.
QIcon TitleBarSizes(const QIcon& icon) {
    QIcon small;
    for (int size : {16, 32}) {
        const QPixmap picture = icon.pixmap(size);
        if (!picture.isNull())
            small.addPixmap(picture);
    }
    return small;
}

QString TitleOf(uint8_t task, const QString& designed) {
    switch (task) {
    case ctLogin:
        return QStringLiteral("Trwa logowanie do urządzenia...");
    case ctRead:
    case ctWrite:
    case ctSave:
        return QStringLiteral("Trwa wymiana danych...");
    case ctLogout:
        return QStringLiteral("Trwa wylogowywanie z urządzenia...");
    default:
        return designed;
    }
}
} // namespace

TFContact::TFContact(QWidget* owner, uint8_t task, CManager* manager)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::FContact>()), manager(manager), task(task) {
    ui->setupUi(this);
    designedTitle = ui->LTitle->text();
    designedSize = minimumSize();
    setWindowIcon(TitleBarSizes(windowIcon()));
    ui->BBCancel->setIcon(
        platform::PictureInSizes(QStringLiteral(":/pictures/cancel-%1.png"), {16, 24, 32, 48}));
    FitToTexts();
    connect(ui->BBCancel, &QPushButton::clicked, this, &TFContact::BBCancelClick);
    TTimer.setObjectName(QStringLiteral("TTimer"));
    TTimer.setInterval(100);
    connect(&TTimer, &QTimer::timeout, this, &TFContact::TTimerTimer);
    progressBar = std::make_unique<CProgressBarAdapter>(ui->PBProgress);
    manager->SetProgressBar(progressBar.get());
}

// The layout sizes the dialog around the texts it will show, the task's title and the one shown
// once a stop is asked for, and never below the designed size; then the size stays. The designed
// caption stays until the dialog is shown.
void TFContact::FitToTexts() {
    QLabel* title = ui->LTitle;
    QSize size = designedSize;
    for (const QString& text : {TitleOf(task, designedTitle), cancellingTitle}) {
        title->setText(text);
        size = size.expandedTo(sizeHint());
    }
    title->setText(designedTitle);
    setFixedSize(size);
    layout()->activate(); // places the controls already, before the dialog is first shown
}

TFContact::~TFContact() {
    ReleaseWorker();
}

void TFContact::ReleaseWorker() {
    TTimer.stop();
    if (thread) {
        uint32_t code = 0;
        if (!thread->GetExitCode(code) || code == TThread::StillActive) {
            thread->Terminate();
        }
        // Runs the worker's pending hand-overs meanwhile, so a worker waiting on us can end.
        thread->WaitFor();
        thread.reset();
    }
    manager->SetWorker(nullptr);
    manager->SetProgressBar(nullptr);
}

void TFContact::ForTask(uint8_t next) {
    ReleaseWorker();
    task = next;
    formShown = false;
    succeeded = false;
    ui->BBCancel->setEnabled(true);
    FitToTexts();
    manager->SetProgressBar(progressBar.get());
}

// An event loop ended from outside, as at a stop request, returns with the dialog still up.
bool TFContact::Run() {
    exec();
    hide();
    ReleaseWorker();
    return succeeded;
}

void TFContact::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!formShown) {
        formShown = true;
        FormShow();
    }
}

void TFContact::FormShow() {
    ui->PBProgress->setValue(0);
    ui->LTitle->setText(TitleOf(task, ui->LTitle->text()));
    thread = std::make_unique<CContactThread>(manager, task);
    // The poll stays as the fallback; the worker's end closes the dialog at once. A call queued to
    // this dialog is dropped if the dialog goes first.
    thread->SetEndNotice(
        [this] { QMetaObject::invokeMethod(this, &TFContact::TTimerTimer, Qt::QueuedConnection); });
    thread->Resume();
    TTimer.start();
}

void TFContact::TTimerTimer() {
    if (!TTimer.isActive())
        return; // the end notice came after the poll had already closed the dialog
    uint32_t code = 0;
    if (!thread || !thread->GetExitCode(code)) {
        if (thread) {
            thread->Terminate();
        }
        TTimer.stop();
        progressBar->Flush();
        done(QDialog::Rejected);
        return;
    }
    if (code == TThread::StillActive) {
        return;
    }
    TTimer.stop();
    progressBar->Flush(); // the dialog closes on the bar as the task left it
    succeeded = thread->WaitFor() == 1;
    done(succeeded ? QDialog::Accepted : QDialog::Rejected);
}

// The stop takes effect only at the next reply byte, up to a read timeout later: until the
// dialog closes it shows that the press was taken.
void TFContact::BBCancelClick() {
    if (thread) {
        thread->Terminate();
        ui->BBCancel->setEnabled(false);
        ui->LTitle->setText(cancellingTitle);
    }
}

void TFContact::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            ui->BBCancel->click();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

// Only the worker's end closes the dialog once the worker exists.
void TFContact::closeEvent(QCloseEvent* event) {
    if (thread) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFContact::reject() {
    if (!thread) {
        QDialog::reject();
    }
}
