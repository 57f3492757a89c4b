// mod_title through the real path: the built mod loaded and started by the loader stand-in,
// its hooks patched into the simulated host, titles and nameplates requested through the host
// addresses.
#include <gtest/gtest.h>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using hostsim::Routine;

constexpr std::uint32_t kTitleItem = 777;
constexpr std::uint32_t kOwnHostColour = 0xFF102030;
constexpr char kSentinel = '#';

// An address no mod may read: Start of a mod without settings must not touch `dir`.
const char* const kUnreadableDir = reinterpret_cast<const char*>(std::uintptr_t{1});

class TitleTest : public modtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // A fatal failure inside the base SetUp only returns from that function, so it has to be
    // checked here before a mod is loaded on a broken host.
    if (HasFatalFailure()) return;
    mod_ = &LoadMod("title");
    mod_->StartRaw(kUnreadableDir);
  }

  // Points at the mod that LoadMod returned by reference; the fixture does not delete it.
  loader::Mod* mod_ = nullptr;
};

// The default type 25 is the one whose title the mod supplies. With type 24 the same item is left
// to the host, as the NotATitleItem case shows.
hostsim::ItemSpec TitleItem(const std::string& title_colour, const std::string& title,
                            std::uint16_t type = 25) {
  hostsim::ItemSpec item;
  item.id = kTitleItem;
  item.type = type;
  item.title_colour = title_colour;
  item.title = title;
  return item;
}

// The outcome of one GetTitleText request through the host address, into a 32-byte buffer
// filled with kSentinel and a colour of kSentinelColour.
struct TitleResult {
  std::int32_t count;
  char text[32];
  std::uint32_t colour;
};
constexpr std::uint32_t kSentinelColour = 0xDEADBEEF;

// Fills the caller's own object, so a test can compare the addresses the host received with those
// of `result.text` and `result.colour`. The overload that returns a result by value could not
// promise the same addresses.
void RequestTitle(std::uint32_t item_id, TitleResult& result) {
  std::memset(result.text, kSentinel, sizeof result.text);
  result.colour = kSentinelColour;
  result.count = hostsim::game::GetTitleText(item_id, result.text, &result.colour);
}

TitleResult RequestTitle(std::uint32_t item_id) {
  TitleResult result;
  RequestTitle(item_id, result);
  return result;
}

// `has_record` is copied into the item's `findable` flag before the item is created, so
// NoItemRecord uses an otherwise valid title item that the lookup does not find.
struct HostCase {
  const char* name;
  bool has_record;
  hostsim::ItemSpec item;
  std::uint32_t requested_id;
};

// Requests the host answers itself. The host writes a one-character title, so anything the
// mod wrote into the buffer first would show after the host's terminator.
const HostCase kHostCases[] = {
    {"ItemIdZero", true,
     [] {
       // An item with id 0 and a valid title does exist here, so the host answers because the id
       // is 0 and not because the record is missing.
       auto i = TitleItem("FF00FF00", "Knight");
       i.id = 0;
       return i;
     }(),
     0},
    {"NoItemRecord", false, TitleItem("FF00FF00", "Knight"), kTitleItem},
    {"NotATitleItem", true, TitleItem("FF00FF00", "Knight", 24), kTitleItem},
    {"ColourZero", true, TitleItem("0", "Knight"), kTitleItem},
    {"ColourManyZeros", true, TitleItem("0x0000", "Knight"), kTitleItem},
    {"ColourEmpty", true, TitleItem("", "Knight"), kTitleItem},
    {"ColourNotHex", true, TitleItem("red", "Knight"), kTitleItem},
    {"TitleEmpty", true, TitleItem("FF00FF00", ""), kTitleItem},
};

class TitleFromHost : public TitleTest, public ::testing::WithParamInterface<HostCase> {};

TEST_P(TitleFromHost, HostAnswersUntouched) {
  const HostCase& c = GetParam();
  hostsim::ItemSpec item = c.item;
  item.findable = c.has_record;
  hostsim::NewItem(item);
  hostsim::SetHostTitle(c.requested_id, "h", kOwnHostColour);

  TitleResult result;
  RequestTitle(c.requested_id, result);
  EXPECT_EQ(hostsim::CountOf(Routine::kGetTitleText), 1u);
  const auto host_call = hostsim::EventsOf(Routine::kGetTitleText);
  // Stops the test before `host_call[0]` is read from an empty list.
  ASSERT_EQ(host_call.size(), 1u);
  EXPECT_EQ(host_call[0].Word(0), c.requested_id) << "the same three arguments";
  EXPECT_EQ(host_call[0].Word(1), reinterpret_cast<std::uintptr_t>(result.text));
  EXPECT_EQ(host_call[0].Word(2), reinterpret_cast<std::uintptr_t>(&result.colour));
  EXPECT_EQ(result.count, 1) << "the host's own result";
  EXPECT_STREQ(result.text, "h");
  // Bytes 0 and 1 hold "h" and its terminator. Had the mod first written "Knight", bytes 2 to 6
  // would no longer be the sentinel.
  for (std::size_t i = 2; i < sizeof result.text; ++i) {
    ASSERT_EQ(result.text[i], kSentinel) << "byte " << i << " written besides the host's text";
  }
  EXPECT_EQ(result.colour, kOwnHostColour);
  if (c.requested_id == 0) {
    EXPECT_EQ(hostsim::CountOf(Routine::kFindItemRecord), 0u) << "id 0 is never looked up";
  }
}

INSTANTIATE_TEST_SUITE_P(Requests, TitleFromHost, ::testing::ValuesIn(kHostCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleTest, TitleItemSuppliesItsOwnTextAndColour) {
  hostsim::NewItem(TitleItem("FF00FF00", "Knight"));
  const TitleResult result = RequestTitle(kTitleItem);
  EXPECT_EQ(hostsim::CountOf(Routine::kGetTitleText), 0u) << "host not consulted";
  EXPECT_EQ(result.count, 6);
  EXPECT_STREQ(result.text, "Knight");
  // "Knight" takes bytes 0 to 5 and the terminator byte 6, so byte 7 is the first that must stay
  // untouched.
  EXPECT_EQ(result.text[7], kSentinel);
  EXPECT_EQ(result.colour, 0xFF00FF00u);
}

// The number is read as strtoul reads base 16 into 32 bits: leading spaces and 0x are accepted,
// "-1" wraps to FFFFFFFF, nine digits saturate, and reading stops at the first character that is
// no hex digit, so "00ABCDEFzz" gives ABCDEF.
TEST_F(TitleTest, TitleColourIsReadAsHexText) {
  const struct {
    const char* text;
    std::uint32_t colour;
  } cases[] = {{"0x80ff0000", 0x80FF0000},
               {"  7F", 0x7F},
               {"-1", 0xFFFFFFFF},
               {"123456789", 0xFFFFFFFF},
               {"00ABCDEFzz", 0xABCDEF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each pass creates another item with the same id, so the expectations also rely on the newest
    // record being the one found.
    hostsim::NewItem(TitleItem(c.text, "T"));
    const TitleResult result = RequestTitle(kTitleItem);
    EXPECT_EQ(result.colour, c.colour);
    EXPECT_STREQ(result.text, "T");
  }
  // Checked once after the loop: none of these colours is zero, so no request may have reached the
  // host.
  EXPECT_EQ(hostsim::CountOf(Routine::kGetTitleText), 0u);
}

TEST_F(TitleTest, LongTitleIsCutTo15AndTheFullLengthReturned) {
  hostsim::NewItem(TitleItem("FFFFFFFF", "ABCDEFGHIJKLMNOPQRST"));  // 20 characters
  const TitleResult result = RequestTitle(kTitleItem);
  // The returned count is the length of the whole title, not of the copied part, so a caller must
  // not use it as an index into the buffer.
  EXPECT_EQ(result.count, 20);
  EXPECT_STREQ(result.text, "ABCDEFGHIJKLMNO");
  // Fifteen characters and the terminator fill bytes 0 to 15; the test's buffer is longer so that
  // an overrun becomes visible.
  for (std::size_t i = 16; i < sizeof result.text; ++i) {
    ASSERT_EQ(result.text[i], kSentinel) << "byte " << i << " is outside the 16-byte buffer";
  }
  EXPECT_EQ(result.colour, 0xFFFFFFFFu);
}

// The boundary of the cut: 15 characters and the terminator fill the 16 bytes exactly, so nothing
// is lost and the count equals the copied length.
TEST_F(TitleTest, TitleOfExactlyFifteenFits) {
  hostsim::NewItem(TitleItem("1", "ABCDEFGHIJKLMNO"));
  const TitleResult result = RequestTitle(kTitleItem);
  EXPECT_EQ(result.count, 15);
  EXPECT_STREQ(result.text, "ABCDEFGHIJKLMNO");
}

TEST_F(TitleTest, ColourIsStoredBeforeTheTextIsCopied) {
  // The colour pointer aims at the start of the text buffer: whatever is written last wins.
  hostsim::NewItem(TitleItem("41414141", "Warden"));
  // The buffer is also written through a 32-bit pointer, which needs this alignment.
  alignas(4) char buffer[32];
  std::memset(buffer, kSentinel, sizeof buffer);
  const std::int32_t count = hostsim::game::GetTitleText(
      kTitleItem, buffer, reinterpret_cast<std::uint32_t*>(static_cast<void*>(buffer)));
  EXPECT_EQ(count, 6);
  // The colour 41414141 is "AAAA" in memory. Stored after the text it would leave "AAAAen"; stored
  // before, it is overwritten by the copy.
  EXPECT_STREQ(buffer, "Warden");
}

TEST_F(TitleTest, StoppedModLeavesTitlesToTheHost) {
  hostsim::NewItem(TitleItem("FF00FF00", "Knight"));
  mod_->Stop();
  // The item would be answered by a running mod, so the host's default text and colour show that
  // the hook no longer acts.
  const TitleResult result = RequestTitle(kTitleItem);
  EXPECT_EQ(hostsim::CountOf(Routine::kGetTitleText), 1u);
  EXPECT_STREQ(result.text, hostsim::kHostTitleText);
  EXPECT_EQ(result.colour, hostsim::kHostTitleColour);
}

// Nameplates.

constexpr std::uint32_t kEarlierColour = 0x12345678;

// Draws a nameplate of `character` with kEarlierColour in its name colour; returns the colour
// the host drew with, which is also the one left in the Nameplate.
std::uint32_t DrawnNameColour(void* character) {
  void* nameplate = hostsim::NewNameplate(character, kEarlierColour);
  // Clearing after the nameplate is created leaves only the events of this drawing in the log,
  // which callers rely on when they count item lookups afterwards.
  hostsim::ClearEvents();
  hostsim::game::DrawNameplate(nameplate, 1.5f, -2.0f, 3.25f);
  const auto drawn = hostsim::EventsOf(Routine::kDrawNameplate);
  EXPECT_EQ(drawn.size(), 1u);
  // An ASSERT cannot be used in a function that returns a value, so the failed EXPECT is followed
  // by a plain return before `drawn[0]` is touched.
  if (drawn.size() != 1) return 0;
  EXPECT_EQ(drawn[0].receiver, reinterpret_cast<std::uintptr_t>(nameplate));
  EXPECT_EQ(drawn[0].ReadFloat(2), 1.5f) << "position passed on unchanged";
  EXPECT_EQ(drawn[0].ReadFloat(3), -2.0f);
  EXPECT_EQ(drawn[0].ReadFloat(4), 3.25f);
  const std::uint32_t at_draw = drawn[0].read[0];
  // The colour in the record after the call must equal the one read during it: the mod writes the
  // field and does not put the earlier value back.
  EXPECT_EQ(hostsim::Get<std::uint32_t>(nameplate, hostsim::off::nameplate::kNameColour), at_draw);
  return at_draw;
}

void* PlayerWithTitle(std::uint16_t title_item, std::int32_t kind = 1) {
  hostsim::CharacterSpec wanted;
  wanted.id = 55;
  wanted.kind = kind;
  wanted.title_item = title_item;
  return hostsim::NewCharacter(wanted);
}

// `colour` is the expected result. `type` is varied only to show that it plays no part, unlike for
// title texts.
struct NameCase {
  const char* name;
  bool has_record;
  std::uint16_t type;
  const char* name_colour;
  std::uint32_t colour;
};

// Only the exact text "0" means no colour and gives white. "00", "0 " and the empty text go
// through the number reader and give 0. No alpha is added, so "00FF00" becomes 0000FF00, and "-2"
// wraps to FFFFFFFE.
const NameCase kNameCases[] = {
    {"ExactlyZeroIsNoColour", true, 25, "0", 0xFFFFFFFF},
    {"Digits", true, 25, "00FF00", 0x0000FF00},
    {"Prefixed", true, 25, "0x00FF00", 0x0000FF00},
    {"DoubleZeroIsBlack", true, 25, "00", 0},
    {"EmptyIsBlack", true, 25, "", 0},
    {"ZeroWithSpaceIsBlack", true, 25, "0 ", 0},
    {"AllOnesSameAsNone", true, 25, "FFFFFFFF", 0xFFFFFFFF},
    {"AboveRangeSaturates", true, 25, "1FFFFFFFF", 0xFFFFFFFF},
    {"Negative", true, 25, "-2", 0xFFFFFFFE},
    {"WithAlpha", true, 25, "80ff8000", 0x80FF8000},
    {"AnyItemType", true, 24, "00FF00", 0x0000FF00},
    {"NoItemRecord", false, 25, "00FF00", 0xFFFFFFFF},
};

class NameColour : public TitleTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameColour, PlayerNameTakesTheTitleItemsNameColour) {
  const NameCase& c = GetParam();
  hostsim::ItemSpec item;
  item.id = kTitleItem;
  item.type = c.type;
  item.name_colour = c.name_colour;
  item.findable = c.has_record;
  hostsim::NewItem(item);
  EXPECT_EQ(DrawnNameColour(PlayerWithTitle(kTitleItem)), c.colour);
  const auto lookups = hostsim::EventsOf(Routine::kFindItemRecord);
  // One drawing costs exactly one lookup, even where the colour text is "0" or the record is not
  // found.
  ASSERT_EQ(lookups.size(), 1u);
  EXPECT_EQ(lookups[0].Word(0), kTitleItem);
}

INSTANTIATE_TEST_SUITE_P(Texts, NameColour, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleTest, PlayerWithoutTitleGetsPlainColourWithoutLookup) {
  EXPECT_EQ(DrawnNameColour(PlayerWithTitle(0)), 0xFFFFFFFFu);
  // Title item 0 means no title, so white is written without asking the host for a record.
  EXPECT_EQ(hostsim::CountOf(Routine::kFindItemRecord), 0u);
}

TEST_F(TitleTest, TitleItemIdIsWidenedWithoutSign) {
  hostsim::ItemSpec item;
  // The highest bit of the 16-bit id is set. Widened with its sign it would be looked up as
  // FFFFFFF0, the record would be missed and the name would turn white instead of ABC.
  item.id = 0xFFF0;
  item.name_colour = "ABC";
  hostsim::NewItem(item);
  EXPECT_EQ(DrawnNameColour(PlayerWithTitle(0xFFF0)), 0xABCu);
}

TEST_F(TitleTest, NonPlayerNameColourIsLeftAlone) {
  hostsim::ItemSpec item;
  item.id = kTitleItem;
  item.type = 25;
  item.name_colour = "00FF00";
  hostsim::NewItem(item);
  // Values on both sides of the player kind 1, so a test such as "not zero" or "at least 1" in the
  // mod would be caught.
  for (const std::int32_t kind : {0, 2, -1}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(DrawnNameColour(PlayerWithTitle(kTitleItem, kind)), kEarlierColour);
  }
}

// The mod must check the nameplate's character for null before it reads the kind, and still call
// the host's drawing.
TEST_F(TitleTest, NameplateWithoutCharacterIsPassedOn) {
  EXPECT_EQ(DrawnNameColour(nullptr), kEarlierColour);
}

TEST_F(TitleTest, StoppedModLeavesNameColoursAlone) {
  mod_->Stop();
  for (const std::uintptr_t address :
       {hostsim::addr::kGetTitleText, hostsim::addr::kDrawNameplate}) {
    // The bytes at each hooked address must equal the stub's own again, so stopping takes the
    // patches out and does not merely switch them off.
    const auto stub = hostsim::StubBytes(address);
    EXPECT_EQ(hostsim::CurrentBytes(address, stub.size()), stub);
  }
  // With the mod running, a player without a title would be drawn white, so keeping the earlier
  // colour proves that the hook is gone.
  EXPECT_EQ(DrawnNameColour(PlayerWithTitle(0)), kEarlierColour);
}

}  // namespace
