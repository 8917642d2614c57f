// Reads an in-memory dialog template (DLGTEMPLATE and its DLGITEMTEMPLATE
// records) into a plain description. Texts are converted to the ANSI code
// page. Extended templates (DLGTEMPLATEEX) are not supported.
#pragma once

#include <string>
#include <vector>

#include "platform/dialogs/Dialogs.h"

struct DialogItemDescription {
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT units{0, 0, 0, 0};  // left, top, width, height in dialog units
    int id = 0;
    int classOrdinal = 0;  // 0 when the class is given by name
    std::string className;
    std::string text;
};

struct DialogDescription {
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT units{0, 0, 0, 0};
    std::string caption;
    int fontPoints = 0;  // 0 without DS_SETFONT
    std::string fontName;
    std::vector<DialogItemDescription> items;
};

// Runs a modal dialog from a description, as DialogBoxIndirectParamA does
// from a template; for the layer's own dialogs, which need no template.
INT_PTR VellDialogBoxFromDescription(const DialogDescription& description, HWND owner,
                                     DLGPROC dialogProc, LPARAM initParam);

class DialogTemplateReader {
public:
    // False with a reason for templates it cannot read.
    static bool Read(LPCDLGTEMPLATEA dialogTemplate, DialogDescription& out, std::string& error);

private:
    explicit DialogTemplateReader(const uint8_t* start) : pos_(start) {}

    WORD ReadWord();
    DWORD ReadDword();
    // A menu, class or title field: 0x0000 (none), 0xFFFF + ordinal, or text.
    void ReadNameOrOrdinal(int& ordinal, std::string& name);
    std::string ReadText();
    void AlignToDword();

    const uint8_t* pos_;
};
