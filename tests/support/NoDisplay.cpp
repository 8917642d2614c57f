/*
 * Supplies the data for tests of programs started without a display: their environment, the
 * parameter cases and the stored 3D setting.
 */
#include "support/NoDisplay.h"

const char kDisplayFailureText[] =
    "MessageBox [FATAL ERROR] Failed to initialize DirectDraw: RESULT_DD_CREATE_FAIL "
    "DirectDrawCreateEx: ";

std::vector<std::string> NoDisplaySettings(const std::string& driver)
{
    // A name without "=" removes the setting from the child's environment.
    return {"DISPLAY", "WAYLAND_DISPLAY", "VELL_SCRIPTED_MESSAGEBOX",
            driver.empty() ? std::string("SDL_VIDEODRIVER") : "SDL_VIDEODRIVER=" + driver};
}

// gtest finds this overload through the type of its argument and prints the name in messages
// instead of the struct's bytes.
void PrintTo(const NoDisplayCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<NoDisplayCase>& NoDisplayCases()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<NoDisplayCase> cases = {{"DriverLeftToSdl", "", false},
                                                     {"X11Named", "x11", false},
                                                     {"ThreeDChosenBefore", "", true}};
    return cases;
}

std::string NoDisplayCaseName(const ::testing::TestParamInfo<NoDisplayCase>& info)
{
    return info.param.name;
}

std::string Stored3DChoice(const std::string& product)
{
    // `product` goes into the key as it is, so a backslash in it starts a subkey.
    return "[HKEY_LOCAL_MACHINE\\SOFTWARE\\" + product + "]\n\"Is3D\"=dword:00000001\n";
}
