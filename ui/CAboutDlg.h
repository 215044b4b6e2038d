#pragma once
#include "skin/CSkinDialog.h"

#include <string>

/// The about box: the product's name and version, a line of thanks and the product's web address.
class CAboutDlg : public CSkinDialog
{
public:
    enum ControlId
    {
        kMinimise = 2166,
        kClose = 2065,
        kOk = 2076,
    };

    /// `version`: the four numbers major, minor, build, revision; `webAddress`: the product's pages.
    CAboutDlg(const int version[4], const std::string& webAddress, QWidget* parent = nullptr);

    /// The text the box shows: "翻滚仔 Version: a.b.c.d", then the thanks and the address, each after a blank line.
    static QString AboutText(const int version[4], const std::string& webAddress);
    const QString& Text() const { return text_; }

    /// Runs the box modally: 2076 (OK) or 2065 (close, minimise or Escape).
    int Run() { return exec(); }
    void reject() override { done(kClose); }

protected:
    void OnCommand(int id, int code) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
