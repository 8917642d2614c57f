// Reader of the font descriptor language: cuts a file into commands ending
// with ";", splits each into values and lists, keeps named values (defines)
// and converts arguments. A derived class runs the commands.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "framework/media/DataElement.h"
#include "framework/media/ListDataElement.h"
#include "framework/media/SingleDataElement.h"

namespace Vell {

class DescParser {
public:
    // Limits that keep a hostile file from exhausting the stack or memory.
    static const int kMaxListDepth = 64;
    static const size_t kMaxEvaluatedElements = 100000;

    DescParser();
    // Deletes the define values the parser owns.
    virtual ~DescParser();

    virtual bool ReportError(const std::string& text);
    virtual DataElement* LookupDefine(const std::string& name);
    virtual bool RunCommand(ListDataElement& parameters) = 0;

    bool LoadDescriptorFile(const std::string& fileName);
    bool ParseCommand(const std::string& commandText);
    bool SplitList(const std::string& text, ListDataElement& out, bool nested,
                   size_t* position = nullptr);
    bool EvaluateArgs(const ListDataElement& source, ListDataElement& out);

    bool ArgText(const DataElement* element, std::string& text);
    bool ArgTexts(const DataElement* element, std::vector<std::string>& texts);
    bool ArgList(const DataElement* element, ListDataElement& list);
    bool ArgInts(const DataElement* element, std::vector<int>& values);
    bool ArgDoubles(const DataElement* element, std::vector<double>& values);

    static bool IsLiteral(const std::string& text);
    static std::string StripQuotes(const std::string& text);
    static std::string ElementText(const DataElement* element);

    // Stores a define under its upper-cased name, taking ownership of the
    // value and deleting any value it replaces.
    void StoreDefine(const std::string& name, DataElement* value);

    const std::string& ErrorText() const { return errorText; }
    int CurrentLine() const { return currentLine; }
    const std::string& CurrentCommand() const { return currentCommand; }

protected:
    std::string errorText;
    int currentLine;
    std::string currentCommand;
    std::map<std::string, DataElement*> defines;

private:
    struct Evaluation {
        size_t elements = 0;
    };

    bool SplitListAt(const std::string& text, ListDataElement& out, bool nested, size_t& position,
                     int depth);
    bool EvaluateInto(const ListDataElement& source, ListDataElement& out, int depth,
                      Evaluation& evaluation);
    bool ReportDereference(const std::string& name);

    DescParser(const DescParser&) = delete;
    DescParser& operator=(const DescParser&) = delete;
};

}  // namespace Vell
