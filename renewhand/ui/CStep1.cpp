/*
 * Fills the welcome page with four fixed lines of text and a stretch that keeps them at the top.
 */
#include "renewhand/ui/CStep1.h"

#include <QVBoxLayout>

CStep1::CStep1(QWidget* parent) : CStepPage(parent)
{
    AddText("欢迎使用在线升级");
    AddText("本程序可以帮组您升级翻滚仔软件");
    AddText("请确保您的网络连接是可用的。");
    AddText("点击下一步将开始查询可用的更新");
    Layout()->addStretch();
}
