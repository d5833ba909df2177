// The progress dialog: the worker runs the task, the dialog polls its exit code.
#include "FormContact.h"

#include "Cmanager.h"
#include "QtText.h"
#include "ui_FormContact.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMetaObject>
#include <QShowEvent>
#include <QStyle>
#include <algorithm>

namespace {
const QString cancellingTitle = QStringLiteral("Trwa przerywanie...");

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
    ui->BBCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    FitToFont();
    connect(ui->BBCancel, &QPushButton::clicked, this, &TFContact::BBCancelClick);
    TTimer.setObjectName(QStringLiteral("TTimer"));
    TTimer.setInterval(100);
    connect(&TTimer, &QTimer::timeout, this, &TFContact::TTimerTimer);
    progressBar = std::make_unique<CProgressBarAdapter>(ui->PBProgress);
    manager->SetProgressBar(progressBar.get());
}

// The designed places suit the designed font; with a larger one the dialog grows, so that the
// longest title and the button's caption stay whole.
void TFContact::FitToFont() {
    ensurePolished();
    QLabel* title = ui->LTitle;
    QPushButton* cancel = ui->BBCancel;
    const QFontMetrics metrics(title->font());
    int titleWidth = 0;
    for (uint8_t kind = ctLogin; kind <= ctLogout; ++kind)
        titleWidth = std::max(titleWidth, metrics.horizontalAdvance(TitleOf(kind, {})));
    titleWidth = std::max(titleWidth, metrics.horizontalAdvance(cancellingTitle));
    const int wider = std::max(0, titleWidth - title->width());
    const int lower = std::max(0, metrics.height() - title->height());
    // What the caption and its picture take, with the style's margins around them.
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, cancel);
    const QFontMetrics caption(cancel->font());
    const QSize content(cancel->iconSize().width() + margin +
                            caption.horizontalAdvance(cancel->text()) + 2 * margin,
                        std::max(cancel->iconSize().height(), caption.height()) + margin);
    const QRect designed = cancel->geometry();
    const QSize button = designed.size().expandedTo(content);
    title->resize(title->width() + wider, title->height() + lower);
    for (QWidget* line : {static_cast<QWidget*>(ui->PBProgress), static_cast<QWidget*>(ui->Bevel1)})
        line->setGeometry(line->geometry().translated(0, lower).adjusted(0, 0, wider, 0));
    // The button keeps its right edge where the wider dialog puts it.
    cancel->setGeometry(designed.right() + 1 + wider - button.width(), designed.y() + lower,
                        button.width(), button.height());
    setFixedSize(234 + wider, 97 + lower + button.height() - designed.height());
}

TFContact::~TFContact() {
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
        done(QDialog::Rejected);
        return;
    }
    if (code == TThread::StillActive) {
        return;
    }
    TTimer.stop();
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
