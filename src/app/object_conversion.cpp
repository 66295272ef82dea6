/*
 * Shows the message first, then requests the close if an application object exists.
 */
#include "app/object_conversion.h"

#include <string>

#include "app/sfp_app.h"
#include "platform/message_box.h"

void FailConversion(const char* className) {
    ShowMessage(std::string(className) + " failed conversion, fatal");
    if (CSfpApp* app = CSfpApp::Instance()) app->RequestClose();
}
