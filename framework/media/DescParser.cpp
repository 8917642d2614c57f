/*
 * Reads a descriptor file into commands and runs them one at a time. CommandReader cuts the text
 * at each unquoted ';', SplitList breaks a command into words and nested lists, and RunCommand
 * receives the result. The Arg methods and EvaluateArgs resolve arguments, stripping quotes and
 * replacing names with values from the shared define table. Errors travel as a false return, with
 * errorText set where ReportError was used, and the first failing command ends the load.
 */
#include "framework/media/DescParser.h"

#include <cstdio>

#include "framework/core/TextUtils.h"
#include "platform/kernel32/Files.h"

namespace Vell {

namespace {

const char kCommandEnd = ';';
const char kComment = '#';
const char kEscape = '\\';
const char kSingleQuote = '\'';
const char kDoubleQuote = '"';
const char kListStart = '(';
const char kListEnd = ')';

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == ',';
}

bool IsQuote(char c)
{
    return c == kSingleQuote || c == kDoubleQuote;
}

// Counts the elements of a value and how deeply its lists nest.
void Measure(const DataElement* element, size_t& elements, int& depth)
{
    // Adds to elements, so the caller must start it at zero, while depth is set afresh. A text has
    // depth 0 and an empty list 1; ((a)) counts 3 elements and depth 2.
    ++elements;
    depth = 0;
    if (!element->isList)
        return;
    int deepest = 0;
    for (const DataElement* item : static_cast<const ListDataElement*>(element)->items) {
        int itemDepth = 0;
        Measure(item, elements, itemDepth);
        if (itemDepth > deepest)
            deepest = itemDepth;
    }
    depth = deepest + 1;
}

// Builds one command of a descriptor file, byte by byte.
class CommandReader {
public:
    // Returns true when the byte ends the command.
    bool Take(int c, std::string& command, int& commandLine)
    {
        // Carriage returns are dropped everywhere, so both common line endings read the same.
        if (c == '\r')
            return false;
        if (mInComment) {
            if (c == '\n') {
                ++mNewlines;
                mInComment = false;
                mAtLineStart = true;
            }
            return false;
        }
        // At the start of a line blanks are skipped and '#' opens a comment; a '#' further along
        // is ordinary text. The state is also set after a ';', so a comment may follow a command
        // on its line. The quote flags are not consulted, so a quoted text that runs over several
        // lines loses its indentation.
        if (mAtLineStart) {
            if (c == ' ' || c == '\t' || c == '\n') {
                if (c == '\n')
                    ++mNewlines;
                return false;
            }
            mAtLineStart = false;
            if (c == kComment) {
                mInComment = true;
                return false;
            }
        }
        if (c == '\n') {
            ++mNewlines;
            Add('\n', command, commandLine);
            mAtLineStart = true;
            mEscape = false;
            return false;
        }
        // Quotes are tracked only to tell whether a ';' ends the command. Quote marks and
        // backslashes are still passed on, because SplitListAt interprets them again. Here a
        // backslash counts only inside quotes.
        bool quoted = mInSingle || mInDouble;
        if (mEscape) {
            mEscape = false;
        } else if (c == kSingleQuote && !mInDouble) {
            mInSingle = !mInSingle;
        } else if (c == kDoubleQuote && !mInSingle) {
            mInDouble = !mInDouble;
        } else if (c == kEscape && quoted) {
            mEscape = true;
        } else if (c == kCommandEnd && !quoted) {
            StartCommand();
            return true;
        }
        Add(static_cast<char>(c), command, commandLine);
        return false;
    }

    void StartCommand()
    {
        mInSingle = false;
        mInDouble = false;
        mEscape = false;
        mAtLineStart = true;
    }

private:
    void Add(char c, std::string& command, int& commandLine)
    {
        // The line is taken at the command's first character: after two newlines it is 1 + 2 = 3.
        // Blank lines ahead of a command are skipped before this point, so they do not pull the
        // number back.
        if (command.empty())
            commandLine = 1 + mNewlines;
        command.push_back(c);
    }

    bool mInSingle = false;
    bool mInDouble = false;
    bool mEscape = false;
    bool mAtLineStart = true;
    bool mInComment = false;
    int mNewlines = 0;
};

}  // namespace

DescParser::DescParser() : currentLine(0) {}

DescParser::~DescParser()
{
    for (auto& define : defines)
        delete define.second;
    defines.clear();
}

bool DescParser::ReportError(const std::string& text)
{
    errorText = text;
    return false;
}

// Names are stored and searched in upper case, so they match whatever their case. The result still
// belongs to the table and dies when the name is given another value.
DataElement* DescParser::LookupDefine(const std::string& name)
{
    auto found = defines.find(ToUpperText(name));
    return found == defines.end() ? nullptr : found->second;
}

// Takes ownership of value and deletes the one it replaces. Storing the pointer already held must
// not delete it, hence the comparison.
void DescParser::StoreDefine(const std::string& name, DataElement* value)
{
    DataElement*& slot = defines[ToUpperText(name)];
    if (slot != value)
        delete slot;
    slot = value;
}

// A file that cannot be opened returns false with errorText left empty. currentLine and
// currentCommand describe the running command only and are reset at the end.
bool DescParser::LoadDescriptorFile(const std::string& fileName)
{
    errorText.clear();
    currentLine = 0;
    FILE* file = VellFileOpen(fileName.c_str(), "r");
    if (!file)
        return false;
    CommandReader reader;
    currentCommand.clear();
    bool ok = true;
    for (;;) {
        int c = std::fgetc(file);
        // End of file closes the last command even without a ';', and the short-circuit keeps EOF
        // from reaching Take. Empty commands, as in ;; are not run.
        bool ended = c == EOF || reader.Take(c, currentCommand, currentLine);
        if (ended && !currentCommand.empty()) {
            ok = ParseCommand(currentCommand);
            currentCommand.clear();
            if (!ok)
                break;
        }
        if (c == EOF)
            break;
    }
    currentCommand.clear();
    currentLine = 0;
    std::fclose(file);
    return ok;
}

// A command made only of separators is accepted and does nothing; otherwise the first element must
// be a text, since it names the command.
bool DescParser::ParseCommand(const std::string& commandText)
{
    ListDataElement parameters;
    if (!SplitList(commandText, parameters, false))
        return false;
    if (parameters.items.empty())
        return true;
    if (parameters.items[0]->isList)
        return ReportError("Missing Command");
    return RunCommand(parameters);
}

// With nested set, reading starts just after an opening parenthesis and counts as depth 1 already.
// position tells the caller where reading stopped.
bool DescParser::SplitList(const std::string& text, ListDataElement& out, bool nested,
                           size_t* position)
{
    size_t start = 0;
    size_t& at = position ? *position : start;
    return SplitListAt(text, out, nested, at, nested ? 1 : 0);
}

bool DescParser::SplitListAt(const std::string& text, ListDataElement& out, bool nested,
                             size_t& position, int depth)
{
    if (depth > kMaxListDepth)
        return ReportError("List Nesting Too Deep");
    // Points at the element being extended, which is already in out; null means the next character
    // starts a new one. An early return leaves out partly filled.
    SingleDataElement* building = nullptr;
    bool inSingle = false;
    bool inDouble = false;
    bool escape = false;
    auto append = [&](char c) {
        if (!building) {
            building = new SingleDataElement();
            out.items.push_back(building);
        }
        building->value.push_back(c);
    };
    while (position < text.size()) {
        char c = text[position++];
        // An escaped character joins the word without its backslash, so a\,b is one element, a,b.
        // Quote marks stay in the text, because EvaluateInto uses them to tell a quoted text from
        // a define's name.
        if (escape) {
            append(c);
            escape = false;
        } else if (c == kEscape) {
            escape = true;
        } else if (c == kSingleQuote && !inDouble) {
            inSingle = !inSingle;
            append(c);
        } else if (c == kDoubleQuote && !inSingle) {
            inDouble = !inDouble;
            append(c);
        } else if (inSingle || inDouble) {
            append(c);
        } else if (c == kListEnd) {
            if (nested)
                return true;
            return ReportError("Unexpected List End");
        } else if (c == kListStart) {
            // A '(' directly after a word, as in a(b), is an error; a separator must come between.
            // The inner call moves the shared position past its ')', so this loop continues behind
            // the list.
            if (building)
                return ReportError("Unexpected List Start");
            ListDataElement* list = new ListDataElement();
            out.items.push_back(list);
            if (!SplitListAt(text, *list, true, position, depth + 1))
                return false;
        } else if (IsSeparator(c)) {
            // Separators in a row add no empty elements: a,,b gives two.
            building = nullptr;
        } else {
            append(c);
        }
    }
    if (inSingle)
        return ReportError("Unterminated Single Quotes");
    if (inDouble)
        return ReportError("Unterminated Double Quotes");
    if (nested)
        return ReportError("Unterminated List");
    return true;
}

bool DescParser::EvaluateArgs(const ListDataElement& source, ListDataElement& out)
{
    Evaluation evaluation;
    return EvaluateInto(source, out, 1, evaluation);
}

bool DescParser::EvaluateInto(const ListDataElement& source, ListDataElement& out, int depth,
                              Evaluation& evaluation)
{
    // source and out must be different lists, because out is cleared before source is read. One
    // Evaluation is passed through the recursion, so the element limit covers the whole result,
    // not each list by itself.
    out.Clear();
    if (depth > kMaxListDepth)
        return ReportError("List Nesting Too Deep");
    for (const DataElement* item : source.items) {
        if (++evaluation.elements > kMaxEvaluatedElements)
            return ReportError("Too Many Elements");
        if (item->isList) {
            ListDataElement* list = new ListDataElement();
            out.items.push_back(list);
            if (!EvaluateInto(*static_cast<const ListDataElement*>(item), *list, depth + 1,
                              evaluation))
                return false;
            continue;
        }
        const std::string& text = static_cast<const SingleDataElement*>(item)->value;
        // Quoted texts are handled before IsLiteral, which accepts them too, because only this
        // branch strips the quotes. Whatever is neither quoted nor literal must be a known define.
        if (!text.empty() && IsQuote(text[0])) {
            out.items.push_back(new SingleDataElement(StripQuotes(text)));
        } else if (IsLiteral(text)) {
            out.items.push_back(new SingleDataElement(text));
        } else {
            DataElement* value = LookupDefine(text);
            if (!value)
                return ReportDereference(text);
            // A define copied into many places may only grow the result so far.
            size_t elements = 0;
            int valueDepth = 0;
            Measure(value, elements, valueDepth);
            // The value's root was already counted at the top of the loop. A define holding a list
            // of three texts measures 4 elements, so 3 are added.
            evaluation.elements += elements - 1;
            if (evaluation.elements > kMaxEvaluatedElements)
                return ReportError("Too Many Elements");
            if (depth + valueDepth > kMaxListDepth)
                return ReportError("List Nesting Too Deep");
            out.items.push_back(value->Duplicate());
        }
    }
    return true;
}

bool DescParser::ReportDereference(const std::string& name)
{
    return ReportError("Unable to Dereference \"" + name + "\"");
}

// An unknown name is not an error here, unlike in ArgTexts: the text stands for itself. A value
// found in the table is not looked up again. Lists give false without setting errorText.
bool DescParser::ArgText(const DataElement* element, std::string& text)
{
    text.clear();
    if (element->isList)
        return false;
    const std::string& own = static_cast<const SingleDataElement*>(element)->value;
    if (DataElement* value = LookupDefine(own)) {
        if (value->isList)
            return false;
        text = StripQuotes(static_cast<SingleDataElement*>(value)->value);
        return true;
    }
    text = StripQuotes(own);
    return true;
}

bool DescParser::ArgTexts(const DataElement* element, std::vector<std::string>& texts)
{
    texts.clear();
    // Declared outside the branch because list may point at it during the loop below.
    ListDataElement evaluated;
    const ListDataElement* list;
    if (element->isList) {
        if (!EvaluateArgs(*static_cast<const ListDataElement*>(element), evaluated))
            return false;
        list = &evaluated;
    } else {
        const std::string& name = static_cast<const SingleDataElement*>(element)->value;
        DataElement* value = LookupDefine(name);
        if (!value)
            return ReportDereference(name);
        if (!value->isList)
            return false;
        list = static_cast<const ListDataElement*>(value);
    }
    for (const DataElement* item : list->items) {
        if (item->isList) {
            texts.clear();
            return false;
        }
        texts.push_back(static_cast<const SingleDataElement*>(item)->value);
    }
    return true;
}

bool DescParser::ArgList(const DataElement* element, ListDataElement& list)
{
    if (element->isList)
        return EvaluateArgs(*static_cast<const ListDataElement*>(element), list);
    DataElement* value = LookupDefine(static_cast<const SingleDataElement*>(element)->value);
    if (!value || !value->isList)
        return false;
    list = *static_cast<const ListDataElement*>(value);
    return true;
}

// All or nothing: one text that does not parse empties values and fails the call. ArgDoubles
// follows the same rule.
bool DescParser::ArgInts(const DataElement* element, std::vector<int>& values)
{
    values.clear();
    std::vector<std::string> texts;
    if (!ArgTexts(element, texts))
        return false;
    for (const std::string& text : texts) {
        int value = 0;
        if (!ParseIntText(text, &value)) {
            values.clear();
            return false;
        }
        values.push_back(value);
    }
    return true;
}

bool DescParser::ArgDoubles(const DataElement* element, std::vector<double>& values)
{
    values.clear();
    std::vector<std::string> texts;
    if (!ArgTexts(element, texts))
        return false;
    for (const std::string& text : texts) {
        double value = 0;
        if (!ParseDoubleText(text, &value)) {
            values.clear();
            return false;
        }
        values.push_back(value);
    }
    return true;
}

// Judges by the first character alone, so a define whose name starts with a digit or a sign cannot
// be reached through EvaluateInto.
bool DescParser::IsLiteral(const std::string& text)
{
    if (text.empty())
        return false;
    char c = text[0];
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || IsQuote(c);
}

// Only the kind of quote that opens the text is removed, so "it's" keeps its apostrophe. A doubled
// quote inside stands for one: 'it''s' also becomes it's, as the second of the pair follows a
// quote and is kept.
std::string DescParser::StripQuotes(const std::string& text)
{
    if (text.empty() || !IsQuote(text[0]))
        return text;
    char quote = text[0];
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != quote || (i > 0 && text[i - 1] == quote))
            result.push_back(text[i]);
    }
    return result;
}

// Nested lists are written by recursion, giving text such as (a, (b, c)); quotes held in the
// elements are kept.
std::string DescParser::ElementText(const DataElement* element)
{
    if (!element->isList)
        return static_cast<const SingleDataElement*>(element)->value;
    std::string text = "(";
    const std::vector<DataElement*>& items = static_cast<const ListDataElement*>(element)->items;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            text += ", ";
        text += ElementText(items[i]);
    }
    return text + ")";
}

}  // namespace Vell
