// The setup assistant's component set, unit SetupCtrls, in one include: the
// board picture (TBoardImage), the two-pin jumper (TTwoJumper), the panel
// that explains a group of jumpers (TRadioPanel), the hot spots with their
// popup windows (TBoardHighlight), and the support windows with the PCI
// board list (TSetupSupporter); each in the file pair named after it.
//
// The components recognise one another by exact class name (compared without
// regard to letter case), never by inheritance: a class derived from one of
// them is not recognised. They have no design mode: no form designer hosts
// them, and what they do at run time does not depend on one.
#pragma once

#include "BoardHighlight.h"
#include "BoardImage.h"
#include "RadioPanel.h"
#include "SetupSupporter.h"
#include "TwoJumper.h"

// Lets form resources name the component set's classes (and read JPEG
// pictures).
void RegisterSetupClasses();
