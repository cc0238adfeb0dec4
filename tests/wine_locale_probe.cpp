// What tests/wine_locale_test.sh runs under Wine through tests/wine-run.sh:
// prints the Windows locale the program was given, as the texts a program
// shows depend on it (the user locale's number format, the UI language of
// the system's own dialogs and message boxes).
//   wine_locale_probe     ->  "user 0409 ui 0409 decimal ."
#include <windows.h>

#include <cstdio>

int main() {
    char decimal[8] = {};
    if (!GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, sizeof decimal)) {
        std::fprintf(stderr, "wine_locale_probe: GetLocaleInfoA failed (error %lu)\n", GetLastError());
        return 2;
    }
    std::printf("user %04x ui %04x decimal %s\n", unsigned(LANGIDFROMLCID(GetUserDefaultLCID())),
                unsigned(GetUserDefaultUILanguage()), decimal);
    return 0;
}
