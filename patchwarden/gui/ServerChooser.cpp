/*
 * Builds a dialog with an editable combo box of the server names read from UpdateServerList.txt
 * under the install root, sorted. OK hands the current text to the server list, which writes
 * UpdateServer.txt, and ends the dialog with 1. Cancel ends it with 2. A list that fails to load
 * is reported through the given message box and leaves the combo box empty.
 */
#include "patchwarden/gui/ServerChooser.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace hl
{
ServerChooser::ServerChooser(const std::string& installRoot, IMessageBox& box, QWidget* parent)
    : QDialog(parent), root_(installRoot), combo_(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("选择翻滚仔升级服务器"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("服务器没有响应，请重新选择服务器。"), this));
    combo_->setEditable(true);
    // NoInsert keeps a typed name out of the item list, so only loaded names stay in it.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    layout->addWidget(combo_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Accept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(2); });

    const ServerList::Status status = list_.Load(root_ + "/UpdateServerList.txt", root_);
    if (status != ServerList::Status::Ok)
    {
        box.show(ServerList::ErrorText(status), "Error", MB_OK);
        return;
    }
    QStringList names;
    for (const ServerList::Entry& entry : list_.Entries())
        names << QString::fromStdString(entry.record.name);
    names.sort();
    combo_->addItems(names);
    combo_->setCurrentIndex(0);
}

// The text is cut to its first 199 characters before it is written.
void ServerChooser::Accept()
{
    // A name of the user's own that matches no server writes nothing.
    list_.WriteChoice(root_ + "/UpdateServer.txt", combo_->currentText().left(199).toStdString());
    done(1);
}
} // namespace hl
