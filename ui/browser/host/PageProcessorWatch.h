#pragma once
#include "ui/browser/ProcessorShare.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>

class QWebEnginePage;

/// Holds one page's renderer process to a share of the processor: a renderer that wants more than 80 % of a
/// processor for 10 s on end (a script that spins, a page that navigates without pause) is ended, which brings
/// the local error page (see CBrowserPane), as a page over its memory bound is. A page's own start-up work, a
/// few seconds, is never enough.
class PageProcessorWatch : public QObject
{
public:
    static constexpr double kShare = 0.8;
    static constexpr int kSpanSeconds = 10;

    PageProcessorWatch(QWebEnginePage* page, std::function<void(const std::string&)> log);

private:
    void Check();

    QPointer<QWebEnginePage> page_;
    std::function<void(const std::string&)> log_;
    QTimer timer_;
    QElapsedTimer clock_;
    ProcessorShare share_{kShare, kSpanSeconds};
    qint64 pid_ = 0; // the renderer watched; another one starts afresh
};
