// Sequences of record operations on arbitrary documents, checked against their plain forms and for the promise
// that a store changes or inserts exactly one line and leaves every other line as it was.
#include "fuzzcheck.h"
#include "straightrecords.h"
#include "text/errors.h"
#include "text/records.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>

namespace {

bool Documented(const char *message)
{
    static const char *const prefixes[] = {"Индекс списка вне границ (", "'", "Запись \""};
    for (const char *p : prefixes) {
        if (std::strncmp(message, p, std::strlen(p)) == 0)
            return true;
    }
    return false;
}

std::string Line(FuzzedDataProvider &in)
{
    std::string line = in.ConsumeRandomLengthString(24);
    for (char &c : line) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return line;
}

// The store replaced one line in place, or inserted one, and left every other line as it was.
void CheckOneLineChanged(const TStringList &before, const TStringList &after, const std::string &newLine)
{
    const auto &a = before.Lines();
    const auto &b = after.Lines();
    if (b.size() == a.size()) {
        size_t diffs = 0;
        for (size_t i = 0; i < a.size(); ++i)
            diffs += a[i] != b[i];
        Check(diffs <= 1);
        Check(std::find(b.begin(), b.end(), newLine) != b.end());
        return;
    }
    Check(b.size() == a.size() + 1);
    size_t i = 0;
    while (i < a.size() && a[i] == b[i])
        ++i;
    Check(b[i] == newLine);
    Check(std::equal(a.begin() + long(i), a.end(), b.begin() + long(i) + 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    TStringList doc;
    const int lines = in.ConsumeIntegralInRange(0, 16);
    for (int i = 0; i < lines; ++i)
        doc.Add(Line(in));

    while (in.remaining_bytes() > 0) {
        const int op = in.ConsumeIntegralInRange(0, 5);
        const std::string key = in.ConsumeRandomLengthString(8);
        const std::string delimiter =
            in.ConsumeBool() ? "," : (in.ConsumeBool() ? " " : in.ConsumeRandomLengthString(2));
        const int n = in.ConsumeIntegralInRange(-1, 8);
        const std::string newLine = Line(in);
        switch (op) {
        case 0:
            Check(LookupCommaField(doc, key, n) == Straight::LookupCommaField(doc, key, n));
            break;
        case 1:
            Check(LookupBlankField(doc, key, delimiter, n) == Straight::LookupBlankField(doc, key, delimiter, n));
            break;
        case 2: {
            const TStringList before = doc;
            try {
                StoreCommaRecord(doc, delimiter, key, newLine);
            } catch (const TarrowbyError &e) {
                Check(Documented(e.what()));
                Check(doc.Lines() == before.Lines());
                break;
            }
            CheckOneLineChanged(before, doc, newLine);
            // The plain form loops over every number up to the key, so compare only where that stays short.
            if (StrToIntDef(key, 0) < 2000) {
                TStringList plain = before;
                Straight::StoreCommaRecord(plain, delimiter, key, newLine);
                Check(plain.Lines() == doc.Lines());
            }
            break;
        }
        case 3: {
            const TStringList before = doc;
            TStringList plain = before;
            const bool stored = Straight::StoreBlankRecord(plain, delimiter, key, newLine);
            try {
                StoreBlankRecord(doc, delimiter, key, newLine);
                Check(stored);
                CheckOneLineChanged(before, doc, newLine);
                Check(doc.Count() == before.Count());
            } catch (const TarrowbyError &e) {
                Check(!stored && Documented(e.what()));
                Check(doc.Lines() == before.Lines());
            }
            Check(plain.Lines() == doc.Lines());
            break;
        }
        case 4: {
            TStringList fast;
            TStringList plain;
            const std::string stop = in.ConsumeBool() ? std::string() : key;
            const bool collapse = in.ConsumeBool();
            CollectFields(doc, delimiter, stop, "^%$;!", fast, collapse, n);
            Straight::CollectFields(doc, delimiter, stop, "^%$;!", plain, collapse, n);
            Check(fast.Lines() == plain.Lines());
            break;
        }
        case 5: {
            const int first = in.ConsumeIntegralInRange(-5, 700);
            const int last = first + in.ConsumeIntegralInRange(-2, 30);
            const TStringList ids = ListSectionIds(doc, key, first, last);
            Check(ids.Lines() == Straight::ListSectionIds(doc, key, first, last).Lines());
            Check(ids.Count() == std::max(0, last - first + 1));
            break;
        }
        }
    }
    return 0;
}
