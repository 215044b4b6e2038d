#pragma once
#include "patchwarden/ServerList.h"
#include "platform/MessageBox.h"

#include <QDialog>

class QComboBox;

namespace hl
{
/// The server chooser shown when "UpdateServer.txt" is missing: picks a line of "UpdateServerList.txt" and writes
/// it to "UpdateServer.txt". Ends with 1 (OK) or 2 (Cancel).
class ServerChooser : public QDialog
{
public:
    ServerChooser(const std::string& installRoot, IMessageBox& box, QWidget* parent = nullptr);
    QComboBox* Combo() const { return combo_; }
    void Accept();

private:
    std::string root_;
    ServerList list_;
    QComboBox* combo_;
};
} // namespace hl
