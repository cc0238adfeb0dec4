// Unit SetupCtrls: registers its classes; each class lives in the file pair
// named after it.
#include "SetupCtrls.h"

#include "ui/Jpeg.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"

void RegisterSetupClasses() {
    RegisterStandardClasses();
    RegisterMenuClasses();
    RegisterJPEGImage();
    RegisterClass<TBoardImage>("TBoardImage");
    RegisterClass<TTwoJumper>("TTwoJumper");
    RegisterClass<TRadioPanel>("TRadioPanel");
    RegisterClass<TSetupSupporter>("TSetupSupporter");
    RegisterClass<TBoardHighlight>("TBoardHighlight");
}
