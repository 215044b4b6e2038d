#include "ui/message/ShapeMessagePage.h"

std::string ShapeMessagePage::Build(const std::string& body)
{
    // The text is UTF-8 like every text of the program, and the page is handed over as such.
    return "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
           "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\">"
           "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" /></head>"
           "<body style=\"color:green;font-size:12px;height:50px;background-color:#fdeea6;overflow:hidden;\" "
           "scroll=\"no\">" +
           body + "</body></html>";
}
