// A line edit's width for its longest value, measured as the edit itself measures its size hint.
#include "FieldWidth.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
// The edit's own margin on each side of its text, and the cursor's width after the last
// character: without it the edit scrolls the first character away.
constexpr int textMargin = 2;
constexpr int cursorWidth = 1;
} // namespace

void FieldWidth::Fit(QLineEdit* edit, const QString& longest, Kind kind) {
    (new FieldWidth(edit, longest, kind))->Apply();
}

FieldWidth::FieldWidth(QLineEdit* edit, const QString& longest, Kind kind)
    : QObject(edit), edit(edit), longest(longest), kind(kind) {
    edit->installEventFilter(this);
}

int FieldWidth::WidthFor(const QLineEdit* edit, const QString& text) {
    edit->ensurePolished();
    const QMargins margins = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    const int width = edit->fontMetrics().horizontalAdvance(text) + cursorWidth + 2 * textMargin +
                      margins.left() + margins.right() + contents.left() + contents.right();
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    return edit->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, edit->sizeHint().height()),
                           edit)
        .width();
}

void FieldWidth::Apply() {
    const int width = WidthFor(edit, longest);
    if (kind == Kind::Fixed)
        edit->setFixedWidth(width);
    else
        edit->setMinimumWidth(width);
}

bool FieldWidth::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit &&
        (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        Apply();
    return QObject::eventFilter(watched, event);
}
