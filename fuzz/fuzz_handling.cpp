// Decoding any handling line into the controls and encoding them back.
#include "editor/handling.h"
#include "fakecontrols.h"
#include "fuzzcheck.h"
#include "text/errors.h"
#include "text/strtools.h"

#include <cstdlib>
#include <cstring>

namespace {

bool StartsWith(const char *text, const char *prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string line(reinterpret_cast<const char *>(data), size);
    for (char &c : line) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    FakeControls ui;
    ui.items["HandlingBox"] = {"ENTRY"};
    ui.indexes["HandlingBox"] = 0;
    try {
        DecodeHandlingLine(line, ui);
    } catch (const TarrowbyError &e) {
        // Only the ABS and lights fields can stop a showing, with the conversion error. (A zero byte in the field
        // ends what() early, so only the opening quote is certain.)
        Check(StartsWith(e.what(), "'"));
        Check(std::strstr(e.what(), "' неверное целочисленное значение") || line.find('\0') != std::string::npos);
        return 0;
    }
    std::string encoded;
    try {
        encoded = EncodeHandlingLine(ui, line);
    } catch (const TarrowbyError &e) {
        // A value the line cannot carry is refused by naming its field.
        Check(StartsWith(e.what(), "Поле \""));
        return 0;
    }
    // 36 non-empty fields without blanks or tabs, single spaces between them.
    Check(CollapseBlanks(encoded, " ") == encoded && encoded.front() != ' ');
    int fields = 1;
    for (char c : encoded)
        fields += c == ' ';
    Check(fields == 36);
    Check(ExtractField(encoded, " ", 1, 1) == "ENTRY");

    // The rebuilt line shows the same controls and rebuilds to itself.
    FakeControls again;
    again.items = ui.items;
    again.indexes = ui.indexes;
    again.checks["CheckBox1"] = ui.Checked("CheckBox1");
    DecodeHandlingLine(encoded, again);
    for (const auto &[name, text] : ui.texts)
        Check(again.Text(name) == text);
    for (int box = 1; box <= 61; ++box) {
        const std::string name = "CheckBox" + std::to_string(box);
        Check(again.Checked(name) == ui.Checked(name));
    }
    Check(EncodeHandlingLine(again, encoded) == encoded);
    return 0;
}
