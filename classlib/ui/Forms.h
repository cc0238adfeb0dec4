// Forms, the application object, the screen, the error box and the start-step
// marks: the one include that brings the set.
#pragma once

#include "ui/Application.h"
#include "ui/ErrorBox.h"
#include "ui/Form.h"
#include "ui/Screen.h"
#include "ui/StartSteps.h"
