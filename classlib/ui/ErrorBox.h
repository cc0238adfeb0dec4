// What becomes of an exception that escaped a handler: the standard error
// box, or a plain one where there is no application to show it.
#pragma once

class TObject;

// The one exception boundary of the callbacks from Windows (window and timer
// procedures, the utility window, a form's OnDestroy): called inside a catch
// handler, it shows the exception being handled in the application's
// standard error box, or in a plain box while there is no application (before
// it is made, after it is gone), so that no error vanishes. EAbort stays silent.
void ApplicationHandleException(TObject* sender) noexcept;
