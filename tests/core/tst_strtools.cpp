/*
 * Checks the text helpers below the record functions: splitting by delimiters, picking one field,
 * collapsing blanks, finding characters, reading integers and gathering text in a buffer. Most
 * tests take QString rows, convert them to std::string for the call and turn the result back for
 * comparison. Positions and field numbers count from 1, and 0 stands for "not found" in a search
 * and for "the last one" when a field is picked. The buffer test instead tries every length from 0
 * to 100 in loops.
 */
#include "testutil.h"
#include "text/errors.h"
#include "text/strtools.h"
#include "text/textbuffer.h"

#include <QTest>

namespace {

// The fields of a split, each "(empty)" when empty, joined by "|".
QString Fields(const TTextInfo &info)
{
    QStringList out;
    for (int i = 1; i <= info.FieldCount; ++i) {
        const std::string f = info.GetFieldText(i);
        // Empty fields are made visible, so an empty result in the tables means no fields at all
        // and not a single empty one.
        out << (f.empty() ? QStringLiteral("(empty)") : Q(f));
    }
    return out.join('|');
}

} // namespace

// The slots need not run in any special order, as no test here leaves state for another.
class TestStrTools : public QObject
{
    Q_OBJECT

private slots:
    void textBufferCopiesEverySize();
    void parse_data();
    void parse();
    void spansAscendAndHoldNoDelimiter();
    void extractField_data();
    void extractField();
    void collapseBlanks_data();
    void collapseBlanks();
    void findCharPos_data();
    void findCharPos();
    void strToInt_data();
    void strToInt();
};

// A delimiter ends the field before it, and a final one opens no new field. Limit 0 drops empty
// fields and limit 1 keeps each of them. Limit 2 gives one fewer per run of delimiters: "a,,,b"
// has two empty fields with limit 1 and one with limit 2, while "a,,b" goes from one to none.
void TestStrTools::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("limit0");
    QTest::addColumn<QString>("limit1");
    QTest::addColumn<QString>("limit2");
    QTest::newRow("a,b") << "a,b"
                         << "a|b"
                         << "a|b"
                         << "a|b";
    QTest::newRow("a,,b") << "a,,b"
                          << "a|b"
                          << "a|(empty)|b"
                          << "a|b";
    QTest::newRow("a,,,b") << "a,,,b"
                           << "a|b"
                           << "a|(empty)|(empty)|b"
                           << "a|(empty)|b";
    QTest::newRow(",a") << ",a"
                        << "a"
                        << "(empty)|a"
                        << "a";
    QTest::newRow(",,a") << ",,a"
                         << "a"
                         << "(empty)|(empty)|a"
                         << "(empty)|a";
    QTest::newRow("a,") << "a,"
                        << "a"
                        << "a"
                        << "a";
    QTest::newRow("a,,") << "a,,"
                         << "a"
                         << "a|(empty)"
                         << "a";
    QTest::newRow(",") << ","
                       << ""
                       << "(empty)"
                       << "";
    QTest::newRow(",,") << ",,"
                        << ""
                        << "(empty)|(empty)"
                        << "(empty)";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
}

void TestStrTools::parse()
{
    QFETCH(QString, text);
    const std::string t = text.toStdString();
    QTEST(Fields(TTextInfo(t, ",", 0)), "limit0");
    QTEST(Fields(TTextInfo(t, ",", 1)), "limit1");
    QTEST(Fields(TTextInfo(t, ",", 2)), "limit2");
    // A negative limit behaves like 0.
    QCOMPARE(Fields(TTextInfo(t, ",", -5)), Fields(TTextInfo(t, ",", 0)));
}

void TestStrTools::spansAscendAndHoldNoDelimiter()
{
    // Comma and blank both delimit here, and limit 1 keeps the empty fields, so the rules are
    // checked on spans of length zero too.
    const TTextInfo info(",,a,bb,,c ,", ", ", 1);
    QCOMPARE(info.FieldCount, int(info.Fields.size()));
    for (int i = 1; i <= info.FieldCount; ++i) {
        const TFieldSpan span = info.GetFieldBounds(i);
        // A field may begin no earlier than the end of the one before it, so spans never overlap.
        if (i > 1)
            QVERIFY(span.FieldStart >= info.GetFieldBounds(i - 1).FieldStart + info.GetFieldBounds(i - 1).FieldLength);
        QVERIFY(info.GetFieldText(i).find_first_of(", ") == std::string::npos);
    }
    // An empty field's start is the delimiter that made it.
    QCOMPARE(info.GetFieldBounds(2).FieldStart, 2);
}

// Field 0 is the last one, and a negative or too large number gives empty text. The last field of
// "a," is "a", because the closing comma opens none, while in "a,," the second comma makes an
// empty field that becomes the last.
void TestStrTools::extractField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiters");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("field");
    QTest::newRow("blank after comma stays") << "a, b"
                                             << "," << 2 << " b";
    QTest::newRow("empty middle field") << "a,,b"
                                        << "," << 2 << "";
    QTest::newRow("field after empty one") << "a,,b"
                                           << "," << 3 << "b";
    QTest::newRow("last of a,b") << "a,b"
                                 << "," << 0 << "b";
    QTest::newRow("last of a,") << "a,"
                                << "," << 0 << "a";
    QTest::newRow("last of a,, is empty") << "a,,"
                                          << "," << 0 << "";
    QTest::newRow("beyond the end") << "a,b"
                                    << "," << 3 << "";
    QTest::newRow("empty text") << ""
                                << "," << 1 << "";
    QTest::newRow("empty text, last") << ""
                                      << "," << 0 << "";
    // A leading delimiter makes an empty first field, which moves "a" to number 2.
    QTest::newRow("leading blank") << " a b"
                                   << " " << 1 << "";
    QTest::newRow("after leading blank") << " a b"
                                         << " " << 2 << "a";
    // Without delimiters the whole text is the only field, so 1 and 0 both return it and 2 returns
    // nothing.
    QTest::newRow("no delimiters: whole") << "a b,c"
                                          << "" << 1 << "a b,c";
    QTest::newRow("no delimiters: last") << "a b,c"
                                         << "" << 0 << "a b,c";
    QTest::newRow("no delimiters: second") << "a b,c"
                                           << "" << 2 << "";
    QTest::newRow("negative n") << "a,b"
                                << "," << -1 << "";
    // Each character of the delimiter text works by itself; ",;" is not a two-character separator.
    QTest::newRow("set of delimiters") << "a;b,c"
                                       << ",;" << 3 << "c";
}

void TestStrTools::extractField()
{
    QFETCH(QString, text);
    QFETCH(QString, delimiters);
    QFETCH(int, n);
    QTEST(Q(ExtractField(text.toStdString(), delimiters.toStdString(), n, 1)), "field");
}

// Blanks are spaces and tabs only; CR and other control characters stay. A run at the start
// becomes one separator, but a run at the end vanishes: "\ta   b \t" gives " a b". Text of blanks
// alone therefore gives nothing, even with the two-character separator.
void TestStrTools::collapseBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("result");
    QTest::newRow("runs to one blank") << "\ta   b \t"
                                       << " "
                                       << " a b";
    QTest::newRow("runs removed") << "\ta   b \t"
                                  << ""
                                  << "ab";
    QTest::newRow("only blanks") << " \t \t"
                                 << " "
                                 << "";
    QTest::newRow("only blanks, long separator") << " \t"
                                                 << "--"
                                                 << "";
    QTest::newRow("separator appended whole") << "a \tb"
                                              << "<>"
                                              << "a<>b";
    QTest::newRow("other control characters stay") << "a\rb\x01"
                                                   << " "
                                                   << "a\rb\x01";
}

void TestStrTools::collapseBlanks()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    const std::string once = CollapseBlanks(text.toStdString(), separator.toStdString());
    QTEST(Q(once), "result");
    // With a blank as separator the result can still contain blanks, so a second pass must leave
    // it as it is.
    if (separator == " ")
        QCOMPARE(Q(CollapseBlanks(once, " ")), Q(once));
}

// A position counts if its character is in the find set or is not in the skip set, and the first
// such position is returned. Passing the line as its own skip set leaves only the find set, which
// shows whether the line holds a comment mark: in "CAR 1 ;x" the mark is at 7.
void TestStrTools::findCharPos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("skip");
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("pos");
    QTest::newRow("comment line") << "; note"
                                  << "; note"
                                  << "^%$;!" << 1;
    QTest::newRow("comment after data") << "CAR 1 ;x"
                                        << "CAR 1 ;x"
                                        << "^%$;!" << 7;
    QTest::newRow("plain line") << "CAR 1 2"
                                << "CAR 1 2"
                                << "^%$;!" << 0;
    QTest::newRow("empty line") << ""
                                << ""
                                << "^%$;!" << 0;
    // The answer is 2 and not 3: "b" is outside the skip set and ends the search before "c" is
    // reached.
    QTest::newRow("first outside skip set") << "abc"
                                            << "a"
                                            << "c" << 2;
    QTest::newRow("nothing found") << "aa"
                                   << "a"
                                   << "x" << 0;
}

void TestStrTools::findCharPos()
{
    QFETCH(QString, text);
    QFETCH(QString, skip);
    QFETCH(QString, find);
    QTEST(FindCharPos(text.toStdString(), skip.toStdString(), find.toStdString()), "pos");
}

// Leading spaces are accepted, but a leading tab or a trailing blank is not. Rows marked invalid
// carry a 0 that the test does not use.
void TestStrTools::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("decimal") << "42" << true << 42;
    QTest::newRow("leading spaces and sign") << "  -17" << true << -17;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("dollar hex") << "$1F" << true << 31;
    QTest::newRow("x hex") << "xff" << true << 255;
    QTest::newRow("0X hex") << "0X10" << true << 16;
    // The sign comes before the hex prefix: $10 is 16, so the value is -16.
    QTest::newRow("negative hex") << "-$10" << true << -16;
    // Hex may fill all 32 bits and is then read as a signed number, giving -1. Decimal text stops
    // at 2147483647.
    QTest::newRow("hex 32-bit pattern") << "$FFFFFFFF" << true << -1;
    QTest::newRow("max") << "2147483647" << true << 2147483647;
    // Written as a subtraction because 2147483648 does not fit in an int and so cannot simply be
    // negated as one.
    QTest::newRow("min") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("too big") << "2147483648" << false << 0;
    QTest::newRow("hex too big") << "$100000000" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("only spaces") << "   " << false << 0;
    QTest::newRow("trailing blank") << "5 " << false << 0;
    QTest::newRow("tab before") << "\t5" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("bare prefix") << "$" << false << 0;
    QTest::newRow("fraction") << "1.5" << false << 0;
}

void TestStrTools::strToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::string t = text.toStdString();
    if (valid) {
        QCOMPARE(StrToInt(t), value);
        // None of the valid rows has the value 99, so a wrong fallback to the default would be
        // noticed.
        QCOMPARE(StrToIntDef(t, 99), value);
        return;
    }
    QCOMPARE(StrToIntDef(t, 99), 99);
    try {
        StrToInt(t);
        // Reached only if StrToInt returned normally; the macro then records the failure and
        // leaves the test.
        QFAIL("no error raised");
    } catch (const TarrowbyError &e) {
        // The message quotes the text unchanged, so for "5 " the trailing blank appears inside the
        // quotes.
        QCOMPARE(QString::fromUtf8(e.what()), "'" + text + "' неверное целочисленное значение");
    }
}

// Every piece size, from none to several 16-byte steps, lands whole and touches nothing around it; the buffer keeps
// what it holds as it grows.
void TestStrTools::textBufferCopiesEverySize()
{
    std::string source;
    // Neighbouring letters always differ, so a copy shifted by one byte cannot look right.
    for (int i = 0; i < 100; ++i)
        source += char('A' + i % 26);
    for (size_t n = 0; n <= source.size(); ++n) {
        // Sixteen marks stand on either side of the piece. A copy that worked in whole 16-byte
        // steps and ran past n would overwrite some of them.
        std::string target(n + 32, '#');
        CopyShort(target.data() + 16, source.data(), n);
        QCOMPARE(target, std::string(16, '#') + source.substr(0, n) + std::string(16, '#'));
    }
    TTextBuffer buffer;
    std::string expected;
    for (size_t n = 0; n <= source.size(); ++n) {
        // Starts vary from 0 to 6 and so does the alignment of the source. For n = 10 the piece
        // starts at 3 and has 7 letters, "DEFGHIJ"; below 7 it is empty and only the bar is added.
        buffer += std::string_view(source).substr(n % 7, n - n % 7);
        buffer += '|';
        expected += source.substr(n % 7, n - n % 7) + '|';
    }
    QCOMPARE(std::string(buffer.View()), expected);
    // The first ten bytes are the seven bars of the empty pieces and "ABC", so the cut falls
    // inside a piece and the rest must start with "DEFG|".
    buffer.EraseFront(10);
    QCOMPARE(std::string(buffer.View()), expected.substr(10));
}

QTEST_GUILESS_MAIN(TestStrTools)
#include "tst_strtools.moc"
