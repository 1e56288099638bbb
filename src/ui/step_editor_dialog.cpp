/*
 * Edits a step program table and applies it to the station's channels. Every control forwards the
 * user's action to editor_, which keeps the table, the fields and their rules. showEditor then
 * repaints every control from editor_, so the dialog holds no editing state of its own. Typed
 * field text reaches editor_ on each keystroke, and is checked on leaving the field against the
 * device of the current target. Open and Save go through step files, Copy goes through the
 * chooser's programChosen into copyProgram, and OK applies the table to the station and emits
 * programApplied.
 */
#include "ui/step_editor_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/file_chooser.h"
#include "platform/message_box.h"
#include "program/step_file.h"
#include "station.h"
#include "ui/fit_columns.h"
#include "ui/qt_dialog_support.h"
#include "ui/shown_word.h"
#include "ui/step_chooser_dialog.h"

namespace klv {

namespace {

// The file chooser takes the filter as a description and a pattern joined by '|'.
constexpr const char* kStepFileFilter = "step file(*.stp)|*.stp";

QComboBox* listChooser(const char* name)
{
    auto* box = new QComboBox;
    nameControl(box, name, false);
    return box;
}

// Numeric entry fields: right-aligned and kept narrow so that a row holds two field groups.
QLineEdit* field(const char* name)
{
    auto* edit = new QLineEdit;
    nameControl(edit, name, false);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(90);
    return edit;
}

// Each item shows the displayed word but stores the raw entry as its data. Lookups by findData and
// itemData therefore use the raw entry, never the shown text. A shown index of -1 leaves nothing
// selected.
void fillChooser(QComboBox* box, const std::vector<std::string>& entries, int shown)
{
    box->clear();
    for (const std::string& e : entries)
        box->addItem(shownWord(e), qs(e));
    box->setCurrentIndex(shown);
}

void showError(const std::string& message) { showMessage(message, MsgIcon::Error); }

// Step files are kept in the program folder.
FileRequest stepFileRequest(bool save, const std::string& home)
{
    FileRequest request;
    request.save = save;
    // A free function has no tr of its own, so the dialog's translation context is named.
    request.title = ss(save ? StepEditorDialog::tr("保存设置") : StepEditorDialog::tr("打开设置"));
    request.filter = kStepFileFilter;
    request.initialFolder = home;
    return request;
}

}  // namespace

StepEditorDialog::StepEditorDialog(Station& station, QWidget* parent) : QDialog(parent), station_(station)
{
    setObjectName(QStringLiteral("frmSet"));
    setWindowTitle(tr("参数设置"));
    setModal(false);
    buildControls();
    // Made once as a child and reused, so Copy shows the same chooser each time.
    chooser_ = new StepChooserDialog(station_, this);
    connect(chooser_, &StepChooserDialog::programChosen, this, &StepEditorDialog::copyProgram);
}

void StepEditorDialog::buildControls()
{
    // The grid only displays: no editing, selection or focus. Changes go through the fields and
    // buttons below it.
    gridSet_ = new QTableWidget(kStepRows, kStepTableCols);
    nameControl(gridSet_, "gridSet");
    gridSet_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridSet_->setSelectionMode(QAbstractItemView::NoSelection);
    gridSet_->setFocusPolicy(Qt::NoFocus);
    gridSet_->verticalHeader()->hide();
    gridSet_->verticalHeader()->setDefaultSectionSize(22);
    gridSet_->setMinimumSize(455, 22 * kStepRows + 28);
    // Column titles come from row 0 of a fresh step table, so the grid shows table rows 1 to
    // kStepRows.
    const TextGrid titles = newStepTable();
    for (int c = 0; c < kStepTableCols; ++c)
        gridSet_->setHorizontalHeaderItem(c, new QTableWidgetItem(shownWord(titles.at(0, c))));
    // Every cell gets an item up front, because showEditor calls setText on item(r, c) without a
    // null check.
    for (int r = 0; r < kStepRows; ++r)
        for (int c = 0; c < kStepTableCols; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            gridSet_->setItem(r, c, item);
        }
    fitColumns(gridSet_);

    cmbFlow_ = listChooser("cmbFlow");
    cmbMode_ = listChooser("cmbMode");
    // Items are added in mode order from kStepDischarge, but the box index, not the mode value, is
    // what chooseMode receives and modeShown returns.
    for (int m = kStepDischarge; m <= kStepLoop; ++m)
        cmbMode_->addItem(shownWord(stepModeLabel(m)));
    txtSet_ = field("txtSet");
    txtLmt_ = field("txtLmt");
    txtLmtCur_ = field("txtLmtCur");
    txtLmtTim_ = field("txtLmtTim");
    lblTime_ = new QLabel;
    nameControl(lblTime_, "lblTime", false);
    lblMin_ = new QLabel;
    nameControl(lblMin_, "lblMin", false);

    auto* fields = new QGridLayout;
    // Places a caption at col, its field at col + 1 and an optional unit at col + 2. The columns
    // from 0 and from 3 thus form two field groups.
    auto row = [&](int r, int col, const QString& label, QWidget* w, QWidget* unit) {
        auto* caption = new QLabel(label);
        caption->setBuddy(w);
        fields->addWidget(caption, r, col, Qt::AlignRight);
        fields->addWidget(w, r, col + 1);
        if (unit)
            fields->addWidget(unit, r, col + 2);
    };
    row(0, 0, tr("工步："), cmbFlow_, nullptr);
    row(0, 3, tr("模式："), cmbMode_, nullptr);
    row(1, 0, tr("电流："), txtSet_, new QLabel(QStringLiteral("A")));
    row(1, 3, tr("电压："), txtLmt_, new QLabel(QStringLiteral("V")));
    row(2, 0, tr("终止电流："), txtLmtCur_, new QLabel(QStringLiteral("A")));
    // The time row is laid out by hand because its caption and unit change with the mode;
    // showEditor sets their text from editor_.caption().
    fields->addWidget(lblTime_, 2, 3, Qt::AlignRight);
    lblTime_->setBuddy(txtLmtTim_);
    fields->addWidget(txtLmtTim_, 2, 4);
    fields->addWidget(lblMin_, 2, 5);
    fields->setColumnStretch(2, 1);

    auto* cmdClear = namedButton("cmdClear", tr("清除"));
    // Enter commits the row being edited; the program is applied only by "确定" itself.
    auto* cmdSet = namedButton("cmdSet", tr("设定"), true);
    auto* cmdOpen = namedButton("cmdOpen", tr("打开"));
    auto* cmdSave = namedButton("cmdSave", tr("保存"));
    auto* cmdCopy = namedButton("cmdCopy", tr("复制"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdClear, cmdSet, cmdOpen, cmdSave, cmdCopy})
        buttons->addWidget(b);

    auto* frame = new QGroupBox;
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(fields);
    frameLayout->addLayout(buttons);

    cmbStep_ = listChooser("cmbStep");
    cmbChn_ = listChooser("cmbChn");
    auto* cmdOK = namedButton("cmdOK", tr("确定"));
    auto* cmdCancel = namedButton("cmdCancel", tr("取消"));
    auto* bottom = new QHBoxLayout;
    auto* startLabel = new QLabel(tr("起始工步："));
    startLabel->setBuddy(cmbStep_);
    auto* targetLabel = new QLabel(tr("设置通道："));
    targetLabel->setBuddy(cmbChn_);
    bottom->addWidget(startLabel);
    bottom->addWidget(cmbStep_);
    bottom->addSpacing(12);
    bottom->addWidget(targetLabel);
    bottom->addWidget(cmbChn_);
    bottom->addStretch(1);
    bottom->addWidget(cmdOK);
    bottom->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gridSet_);
    layout->addWidget(frame);
    layout->addLayout(bottom);

    // activated fires only on a user's choice, not on setCurrentIndex, so the repaint in
    // showEditor does not feed back into editor_.
    connect(cmbFlow_, &QComboBox::activated, this, [this](int i) {
        editor_.chooseStep(i);
        showEditor();
    });
    connect(cmbMode_, &QComboBox::activated, this, [this](int i) {
        editor_.chooseMode(i);
        showEditor();
    });
    // Start step and target changes alter nothing else shown, so no repaint follows.
    connect(cmbStep_, &QComboBox::activated, this, [this](int i) { editor_.chooseStart(i); });
    connect(cmbChn_, &QComboBox::activated, this,
            [this](int i) { editor_.chooseTarget(ss(cmbChn_->itemData(i).toString())); });
    const std::pair<StepField, QLineEdit*> edits[] = {{StepField::SetCurrent, txtSet_},
                                                      {StepField::SetVoltage, txtLmt_},
                                                      {StepField::EndCurrent, txtLmtCur_},
                                                      {StepField::TimeCount, txtLmtTim_}};
    for (const auto& [f, edit] : edits) {
        // textEdited fires only for typing, not for setText in showEditor, so a repaint never
        // re-enters typeField.
        connect(edit, &QLineEdit::textEdited, this, [this, f](const QString& text) { editor_.typeField(f, ss(text)); });
        onFieldLeft(edit, [this, f, edit] { leaveField(f, edit); });
    }
    connect(cmdClear, &QPushButton::clicked, this, [this] {
        editor_.clear();
        showEditor();
    });
    connect(cmdSet, &QPushButton::clicked, this, &StepEditorDialog::commitRow);
    connect(cmdOpen, &QPushButton::clicked, this, &StepEditorDialog::openFile);
    connect(cmdSave, &QPushButton::clicked, this, &StepEditorDialog::saveFile);
    // The chooser is non-modal: show brings it up, or back if already open, and raise puts it in
    // front. A non-spontaneous show refills its list.
    connect(cmdCopy, &QPushButton::clicked, this, [this] {
        chooser_->show();
        chooser_->raise();
    });
    connect(cmdOK, &QPushButton::clicked, this, &StepEditorDialog::applyProgram);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void StepEditorDialog::showEvent(QShowEvent* event)
{
    // A show from the main window opens the editor afresh; a window restored from minimised does not.
    if (!event->spontaneous()) {
        // Takes a fresh copy of the station's program and channel state, discarding unapplied
        // edits from an earlier opening.
        editor_.load(station_);
        showEditor();
        centreOnScreen(this);
    }
    QDialog::showEvent(event);
}

void StepEditorDialog::showEditor()
{
    const TextGrid& table = editor_.table();
    // Table row r goes to widget row r - 1, because table row 0 holds the titles shown in the
    // header.
    for (int r = 1; r <= kStepRows; ++r)
        for (int c = 0; c < kStepTableCols; ++c)
            gridSet_->item(r - 1, c)->setText(shownWord(table.at(r, c)));
    fillChooser(cmbFlow_, editor_.flowEntries(), editor_.flowShown());
    cmbMode_->setCurrentIndex(editor_.modeShown());
    fillChooser(cmbStep_, editor_.startEntries(), editor_.startShown());
    // The target box is filled with nothing selected, then selected by raw entry. If editor_'s
    // target is not among the entries, findData gives -1 and the box shows nothing.
    fillChooser(cmbChn_, editor_.targets().entries, -1);
    cmbChn_->setCurrentIndex(cmbChn_->findData(qs(editor_.targetShown())));
    const StepFields& f = editor_.fields();
    txtSet_->setText(qs(f.setCurrent));
    txtLmt_->setText(qs(f.setVoltage));
    txtLmtCur_->setText(qs(f.endCurrent));
    txtLmtTim_->setText(qs(f.timeCount));
    const EditableFields& e = editor_.editable();
    txtSet_->setEnabled(e.setCurrent);
    txtLmt_->setEnabled(e.setVoltage);
    // The time field's enabled state is not set here.
    txtLmtCur_->setEnabled(e.endCurrent);
    const TimeCaption caption = editor_.caption();
    lblTime_->setText(shownWord(caption.label) + tr("："));
    lblMin_->setText(shownWord(caption.unit));
}

const DeviceEntry& StepEditorDialog::device() const
{
    // A device index outside 0 to kMaxDevices - 1 yields this default entry, so callers always get
    // a valid reference.
    static const DeviceEntry none;
    const int d = editor_.device();
    return d >= 0 && d < kMaxDevices ? station_.link.devices[d] : none;
}

void StepEditorDialog::leaveField(StepField f, QLineEdit* edit)
{
    // The field's current text is pushed first, so the check sees exactly what the field holds at
    // leaving time.
    editor_.typeField(f, ss(edit->text()));
    const FieldCheck check = editor_.leaveField(f, device());
    // The field shows the text returned by the check whether or not it passed.
    edit->setText(qs(check.text));
    if (!check.ok())
        showError(check.message);
}

void StepEditorDialog::commitRow()
{
    // An empty string means the row was committed. The editor is repainted in both cases, to show
    // either the new row or the editor's state after a refusal.
    const std::string fault = editor_.commit(device());
    if (!fault.empty())
        showError(fault);
    showEditor();
}

void StepEditorDialog::openFile()
{
    const std::string path = chooseFile(stepFileRequest(false, station_.home));
    // A cancelled choice or a path that is not a step file name returns without any message.
    if (path.empty() || !isStepFileName(path))
        return;
    const StepFileLoad load = loadStepFile(path);
    if (!load.ok()) {
        showError(load.fault);
        return;
    }
    editor_.loadFile(load.table);
    showEditor();
}

void StepEditorDialog::saveFile()
{
    const std::string path = chooseFile(stepFileRequest(true, station_.home));
    if (path.empty())
        return;
    // Written under the name stepFileSaveName derives from the chosen path, not necessarily the
    // path itself.
    if (!writeStepFile(stepFileSaveName(path), editor_.table()))
        showError(QT_TRANSLATE_NOOP("Message", "工步文件无法保存"));
}

void StepEditorDialog::copyProgram(int slot)
{
    editor_.copyFrom(station_.program.gridRun.at(slot));
    showEditor();
}

void StepEditorDialog::applyProgram()
{
    // On a fault the dialog stays open with its edits, so the user can correct them.
    const std::string fault = editor_.apply(station_);
    if (!fault.empty()) {
        showError(fault);
        return;
    }
    Q_EMIT programApplied();
    accept();
}

}  // namespace klv
