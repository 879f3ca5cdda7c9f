// Quoted names and the qualified names of keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "host/metamodel/quoted_names.h"
#include "tests/memo/case_name.h"

namespace {

// A plain name, whether it needs quotes and its quoted form. For a name that needs none, the
// quoted form is the name itself.
struct QuoteCase {
    const char* name;
    int needsQuotes;
    const char* quoted;
};

class QuotedName : public testing::TestWithParam<QuoteCase> {};

// The three functions have to agree: the flag tells whether quotes are added, and unquoting the
// quoted form gives the name back.
TEST_P(QuotedName, IsQuotedWhenItNeedsQuotes) {
    const QuoteCase& c = GetParam();
    EXPECT_EQ(bNameNeedsQuotes(c.name), c.needsQuotes);
    EXPECT_STREQ(lpGetQuotedName(c.name), c.quoted);
    EXPECT_EQ(kivohost::UnquoteName(c.quoted), c.name);
}

// Letters, digits, underscore and hyphen pass without quotes. The empty name, a blank, a tab, a
// dot or a quote calls for them, the dot because it separates the parts of a qualified name. A
// quote inside is doubled, so say "hi" becomes "say ""hi""".
INSTANTIATE_TEST_SUITE_P(
    Names, QuotedName,
    testing::Values(QuoteCase{"Orders", 0, "Orders"},
                    QuoteCase{"Order_Line-2", 0, "Order_Line-2"},
                    QuoteCase{"", 1, "\"\""},
                    QuoteCase{"Open Orders", 1, "\"Open Orders\""},
                    QuoteCase{"a.b", 1, "\"a.b\""},
                    QuoteCase{"say \"hi\"", 1, "\"say \"\"hi\"\"\""},
                    QuoteCase{"tab\there", 1, "\"tab\there\""}));

// Both results are held before either is compared. With a single shared buffer the first would
// already read "c d". A null name gives an empty text, unlike the empty name, which gives a pair
// of quotes.
TEST(QuotedName, StaysValidForTheNextFewCalls) {
    const char* first = lpGetQuotedName("a b");
    const char* second = lpGetQuotedName("c d");
    EXPECT_STREQ(first, "\"a b\"");
    EXPECT_STREQ(second, "\"c d\"");
    EXPECT_STREQ(lpGetQuotedName(nullptr), "");
    EXPECT_EQ(bNameNeedsQuotes(nullptr), 0);
}

// Six bytes leave five characters and the terminator. A quoted name keeps both its quotes and
// loses inner text, so "a b c d" is cut to "a b" between them; an unquoted one is simply cut to
// five. The result is the length written, without the terminator.
TEST(QuotedName, IsCutInsideItsQuotesWhenTheBufferIsShort) {
    char out[6];
    EXPECT_EQ(kivohost::WriteQuotedName("a b c d", out, sizeof out), 5);
    EXPECT_STREQ(out, "\"a b\"");
    EXPECT_EQ(kivohost::WriteQuotedName("abcdefgh", out, sizeof out), 5);
    EXPECT_STREQ(out, "abcde");
}

// A dot inside quotes does not split, and a doubled quote yields one. The vector is reused without
// clearing, so each successful call must replace its content. A quote left open makes the call
// fail.
TEST(SplitQualifiedName, UndoesTheQuotedForm) {
    std::vector<std::string> parts;
    EXPECT_TRUE(kivohost::SplitQualifiedName("\"Open Orders\".\"a.b\".Id", &parts));
    EXPECT_EQ(parts, (std::vector<std::string>{"Open Orders", "a.b", "Id"}));
    EXPECT_TRUE(kivohost::SplitQualifiedName("\"say \"\"hi\"\"\"", &parts));
    EXPECT_EQ(parts, (std::vector<std::string>{"say \"hi\""}));
    EXPECT_FALSE(kivohost::SplitQualifiedName("\"open", &parts));
}

// Releases the key through the library that made it, also when a test ends early.
struct KeyDeleter {
    void operator()(KivoKey* key) const { DestroyKivoKey(key); }
};
using Key = std::unique_ptr<KivoKey, KeyDeleter>;

// A definition of class 3 and its qualified name in both forms, plain and quoted.
struct QualifiedCase {
    const char* what;
    int minor;
    const char* name;
    const char* memo;
    const char* plain;
    const char* quoted;
};

class QualifiedName : public testing::TestWithParam<QualifiedCase> {};

TEST_P(QualifiedName, JoinsQualifiersAndName) {
    const QualifiedCase& c = GetParam();
    const Key key(lpKivoKeyFromCTNA(3, c.minor, c.name, c.memo));
    ASSERT_NE(key, nullptr);
    char out[256];
    BuildQualifiedNameFromKey(key.get(), out, sizeof out);
    EXPECT_STREQ(out, c.plain);
    BuildQuotedQualifiedNameFromKey(key.get(), out, sizeof out, 0);
    EXPECT_STREQ(out, c.quoted);
}

// The key holds its qualifier without quotes, and the quoted form then quotes each part on its
// own, so that the separating dot stays outside. An empty qualifier is left out together with its
// dot, giving "Id" and not ".Id".
INSTANTIATE_TEST_SUITE_P(
    Keys, QualifiedName,
    testing::Values(
        QualifiedCase{"unqualified", 15, "Orders", nullptr, "Orders", "Orders"},
        QualifiedCase{"qualified", 105, "Id", "[[[Parent Name]]]\r\nOrders\r\n", "Orders.Id", "Orders.Id"},
        QualifiedCase{"quoted parts", 105, "Order Id", "[[[Parent Name]]]\r\n\"Open Orders\"\r\n",
                      "Open Orders.Order Id", "\"Open Orders\".\"Order Id\""},
        QualifiedCase{"empty qualifier left out", 105, "Id", "", "Id", "Id"}),
    CaseName<QualifiedCase>);

TEST(QualifiedName, IsBoundedAndEmptyForANullKey) {
    const Key key(lpKivoKeyFromCTNA(3, 105, "Identifier", "[[[Parent Name]]]\r\nOrders\r\n"));
    char out[10] = "stale";
    BuildQualifiedNameFromKey(key.get(), out, sizeof out);
    // The full name is "Orders.Identifier"; ten bytes hold nine characters of it, which end after
    // "Id".
    EXPECT_STREQ(out, "Orders.Id");
    BuildQuotedQualifiedNameFromKey(key.get(), out, 4, 0);
    EXPECT_STREQ(out, "Ord");
    // The buffer still holds "Ord" here, so the check proves that a null key empties it.
    BuildQualifiedNameFromKey(nullptr, out, sizeof out);
    EXPECT_STREQ(out, "");
    BuildQuotedQualifiedNameFromKey(nullptr, out, sizeof out, 0);
    EXPECT_STREQ(out, "");
}

}  // namespace
