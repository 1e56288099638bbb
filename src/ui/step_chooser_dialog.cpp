/*
 * Lets the user pick which stored step program to copy, from the station's copy sources. The list
 * is rebuilt each time the program shows the dialog, not when it is restored by the window system.
 * OK or a double-click turns the chosen entry's text back into a program slot and emits
 * programChosen with it. The dialog then closes whether or not a slot was found.
 */
#include "ui/step_chooser_dialog.h"

#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "program/step_editor.h"
#include "station.h"
#include "ui/fit_columns.h"
#include "ui/qt_dialog_support.h"

namespace klv {

StepChooserDialog::StepChooserDialog(Station& station, QWidget* parent) : QDialog(parent), station_(station)
{
    setObjectName(QStringLiteral("frmStep"));
    setWindowTitle(tr("工步选择"));
    setModal(false);
    lstStep_ = new QListWidget;
    nameControl(lstStep_, "lstStep");
    fitColumns(lstStep_);
    cmdOK_ = namedButton("cmdOK", tr("确定"), true);
    auto* cmdCancel = namedButton("cmdCancel", tr("取消"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstStep_);
    layout->addLayout(buttonRow({cmdOK_, cmdCancel}));
    resize(220, 260);

    connect(cmdOK_, &QPushButton::clicked, this, &StepChooserDialog::choose);
    connect(lstStep_, &QListWidget::itemDoubleClicked, this, &StepChooserDialog::choose);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void StepChooserDialog::showEvent(QShowEvent* event)
{
    // Spontaneous shows, such as a restore from minimised, keep the list and the user's current
    // row.
    if (!event->spontaneous()) {
        lstStep_->clear();
        for (const std::string& entry : copySources(station_.link, station_.program))
            lstStep_->addItem(qs(entry));
        // On an empty list no row is current and OK is disabled, so choose cannot emit from an
        // empty list.
        lstStep_->setCurrentRow(lstStep_->count() > 0 ? 0 : -1);
        cmdOK_->setEnabled(lstStep_->count() > 0);
        centreOnScreen(this);
    }
    QDialog::showEvent(event);
}

void StepChooserDialog::choose()
{
    const QListWidgetItem* item = lstStep_->currentItem();
    // Whatever was chosen, the chooser closes.
    if (item)
        if (const auto slot = copySourceSlot(station_.link, ss(item->text())))
            Q_EMIT programChosen(*slot);
    // Reached even when the text matched no slot, so the chooser closes without emitting.
    accept();
}

}  // namespace klv
