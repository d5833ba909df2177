/*
 * Compares the controls of the settings pages with a snapshot of the device's configuration and
 * marks those that differ. Start connects the controls' change signals once and takes a snapshot,
 * and Rebase renews it. From then on each signal leads to Update, which compares all the controls
 * again and rebuilds the count from zero. Before Start has run, Rebase and Update return at once,
 * so nothing is marked against an unfilled snapshot.
 */
#include "ChangeMarks.h"

#include "PageControls.h"
#include "ui/FormMain.h"
#include "ui_FormMain.h"
#include "ui_RegionPage.h"

#include <QScopedValueRollback>
#include <initializer_list>

namespace {
const QString changedWord = QStringLiteral("zmieniono");

// Bold, and narrowed to the width the text has without it: the pages are laid out for their
// texts as they are, and a wider one would be clipped.
QFont MarkedFont(QFont font, QString text) {
    // The ampersand before a mnemonic letter is not drawn, so it must not be measured.
    text.remove(u'&');
    const int plain = QFontMetrics(font).horizontalAdvance(text);
    font.setBold(true);
    const int bold = QFontMetrics(font).horizontalAdvance(text);
    // A text 90 pixels wide that bold makes 100 gets 90 percent spacing; an empty text measures 0
    // both ways and keeps its spacing.
    if (bold > plain && bold > 0)
        font.setLetterSpacing(QFont::PercentageSpacing, 100.0 * plain / bold);
    return font;
}

// The rest of the font stays unset: a label keeps following the window's font.
void SetBold(QWidget* label, const QString& text, bool bold) {
    QFont font = label->font();
    // Update runs on every keystroke, so an unchanged label is left alone. This also keeps
    // MarkedFont from taking a font that is already bold as the plain width.
    if (bold == font.bold())
        return;
    if (bold) {
        font = MarkedFont(font, text);
    } else {
        // Clearing the two bits, instead of setting a normal weight, hands both attributes back to
        // the inherited font.
        font.setResolveMask(font.resolveMask() &
                            ~(QFont::WeightResolved | QFont::LetterSpacingResolved));
    }
    label->setFont(font);
}

void SetBold(QLabel* label, bool bold) {
    SetBold(label, label->text(), bold);
}

void SetBold(QAbstractButton* box, bool bold) {
    SetBold(box, box->text(), bold);
}

void MarkItem(QTreeWidgetItem* item, bool changed) {
    // An invalid variant removes the item's own font, so it is drawn in the list's font again.
    const QVariant font =
        changed ? QVariant(MarkedFont(item->treeWidget()->font(), item->text(0))) : QVariant();
    item->setData(0, Qt::FontRole, font);
    item->setData(0, Qt::AccessibleDescriptionRole, changed ? QVariant(changedWord) : QVariant());
}
} // namespace

void ChangeMarks::Start() {
    if (!started) {
        started = true;
        Watch();
    }
    // Also runs on a later Start, which takes a new snapshot without connecting the signals a
    // second time.
    Rebase();
}

void ChangeMarks::Rebase() {
    if (!started)
        return;
    device = ShownConf::Of(window.Manager().DeviceConf());
    Update();
}

void ChangeMarks::Watch() {
    Ui::FMain& ui = window.Form();
    const auto update = [this] { Update(); };
    // RegionPage() builds the page if it does not exist yet, so there are controls to connect to.
    for (const CornerRow& row : CornerRows(window.RegionPage())) {
        for (QLineEdit* edit : {row.degrees, row.minutes, row.seconds})
            connect(edit, &QLineEdit::textChanged, this, update);
        connect(row.direction, &QComboBox::currentIndexChanged, this, update);
    }
    connect(ui.ETimeHole, &QLineEdit::textChanged, this, update);
    for (const MaskBox& mask : MaskBoxes(ui))
        connect(mask.box, &QCheckBox::toggled, this, update);
    // Clearing the list, adding or deleting an item and ticking its box are reported by different
    // signals of the model, so all four are needed.
    const QAbstractItemModel* list = ui.LVNumbers->model();
    connect(list, &QAbstractItemModel::dataChanged, this, update);
    connect(list, &QAbstractItemModel::rowsInserted, this, update);
    connect(list, &QAbstractItemModel::rowsRemoved, this, update);
    connect(list, &QAbstractItemModel::modelReset, this, update);
}

// Marks `field` and gives whether it is changed; its own description stays before the word.
bool ChangeMarks::MarkField(QWidget* field, bool changed) {
    // Read at the first call only: a later reading could already hold the word, which would then
    // be added once more.
    if (!descriptions.contains(field))
        descriptions.insert(field, field->accessibleDescription());
    const QString& own = descriptions.value(field);
    const QString marked = own.isEmpty() ? changedWord : own + QStringLiteral(", ") + changedWord;
    field->setAccessibleDescription(changed ? marked : own);
    // Adds to the running count, so Update must reset it first and call this once for each field.
    count += changed ? 1 : 0;
    return changed;
}

void ChangeMarks::Update() {
    // Marking a list item changes its data, which brings this back.
    if (!started || updating)
        return;
    const QScopedValueRollback guard(updating, true);
    Ui::FMain& ui = window.Form();
    count = 0;
    const auto rows = CornerRows(window.RegionPage());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CornerRow& row = rows[i];
        const ShownConf::Corner& shown = device.corners.at(i);
        // Texts are compared, not numbers: where the device's value shows as "5", a typed "05" is
        // a change. The results are stored first because calls chained with || would stop at the
        // first change and leave later fields unmarked and uncounted.
        const std::array<bool, 3> parts = {
            MarkField(row.degrees, row.degrees->text() != shown.degrees),
            MarkField(row.minutes, row.minutes->text() != shown.minutes),
            MarkField(row.seconds, row.seconds->text() != shown.seconds)};
        const bool hemisphere =
            MarkField(row.direction, row.direction->currentIndex() != shown.hemisphere);
        for (std::size_t part = 0; part < parts.size(); ++part)
            SetBold(row.unitMarks.at(part), parts.at(part));
        SetBold(row.label, parts[0] || parts[1] || parts[2] || hemisphere);
    }
    SetBold(ui.LTimeHole, MarkField(ui.ETimeHole, ui.ETimeHole->text() != device.timeHole));
    for (const MaskBox& mask : MaskBoxes(ui))
        SetBold(mask.box,
                MarkField(mask.box, mask.box->isChecked() != ((device.notify & mask.bit) != 0)));

    QTreeWidget* list = ui.LVNumbers;
    bool anyNumber = false;
    // Slots are compared by position. If the device holds A, B and C and the user deletes A, the
    // list shows B and C, so slots 0 and 1 differ, slot 2 has no item, and the count rises by
    // three.
    for (std::size_t slot = 0; slot < device.numbers.size(); ++slot) {
        const ShownConf::Number& shown = device.numbers[slot];
        QTreeWidgetItem* item = list->topLevelItem(static_cast<int>(slot));
        // A slot the list no longer holds goes to the device as the empty slot.
        const bool changed = item == nullptr
                                 ? shown.caption != QString::fromStdString(CDeviceConf::EmptyNumber)
                                 : item->text(0) != shown.caption ||
                                       (item->checkState(0) == Qt::Checked) != shown.checked;
        if (item != nullptr)
            MarkItem(item, changed);
        // A number counts once even if both its text and its check box differ, while a corner row
        // can add up to four.
        count += changed ? 1 : 0;
        anyNumber = anyNumber || changed;
    }
    list->setAccessibleDescription(anyNumber ? changedWord : QString());
    SetBold(ui.LNumbers, anyNumber);

    ui.LChanges->setText(
        count == 0 ? QString() : QString::fromUtf8("Zmienione względem urządzenia: %1").arg(count));
}
