/*
 * Checks the rules behind the entry form without any widgets: input validation, the typed delete
 * confirmation, kinds and editing of custom fields, and the tag input. Most checks pass plain
 * values in and compare the result. The two editors report changes through a callback, which the
 * tests count or collect. They differ in who holds the data: the custom fields editor keeps its
 * own list along with row keys, while the tags editor is given the current tags on each call and
 * hands on a changed copy.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "vault_ui/custom_field_kinds.h"
#include "vault_ui/custom_fields_editor.h"
#include "vault_ui/delete_confirmation.h"
#include "vault_ui/entry_form_validation.h"
#include "vault_ui/tags_editor.h"

namespace brimlode::vault_ui {
namespace {

using core::CustomField;
using core::FieldType;
using namespace std::chrono;
using Texts = std::vector<std::string>;

constexpr char kBadEmail[] = "Ungültige E-Mail-Adresse";
constexpr char kBadUrl[] = "URL muss mit http:// oder https:// beginnen";
constexpr char kBadTotp[] = "Ungültiger TOTP-Schlüssel (nur A-Z, 2-7 erlaubt)";

// A validator returns the error text to show, or nothing when the input is fine. Blank input is an
// error just for the title; the other inputs are optional.
TEST(EntryFormValidationTest, EachValidatorGivesItsTextOrNone) {
  using Validator = std::optional<std::string> (*)(std::string_view);
  struct Case {
    Validator validate;
    std::string text;
    std::optional<std::string> error;
  };
  const std::vector<Case> cases = {
      {validateTitleRequired, "   ", "Bezeichnung ist erforderlich"},
      {validateTitleRequired, " Bank ", std::nullopt},
      {validateEmail, "a@b", kBadEmail},
      {validateEmail, "a b@c.de", kBadEmail},
      {validateEmail, " a@b.de ", std::nullopt},
      {validateEmail, "  ", std::nullopt},
      {validateWebsiteUrl, "example.com", kBadUrl},
      {validateWebsiteUrl, "HTTPS://x.de", kBadUrl},
      {validateWebsiteUrl, " https://x.de", std::nullopt},
      {validateTotpSecret, "jbsw y3dp ehpk 3pxp", std::nullopt},
      {validateTotpSecret, "JBSWY3DP==", std::nullopt},
      {validateTotpSecret, "JBSW\tY3DP", kBadTotp},
      {validateTotpSecret, "JBSWY3DP1", kBadTotp},
      {validateTotpSecret, "A", kBadTotp},  // decodes to no byte
      {validateTotpSecret, "\t", std::nullopt},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(row.validate(row.text), row.error);
  }
  // The stored form is in capitals without spaces; blank input gives no secret at all rather than
  // an empty one.
  EXPECT_EQ(normalizedTotpSecret("jbsw y3dp ehpk 3pxp"), "JBFHX9CSUMMI2IFV");
  EXPECT_EQ(normalizedTotpSecret(" \t "), std::nullopt);
}

// submit() yields true on a match and no value otherwise, never false, so a mismatch cannot be
// taken for an answer. Text that merely begins with the title, such as "Bankx", does not match.
TEST(DeleteByTitleFormTest, OnlyTheTitleIgnoringCaseAndOuterBlanksConfirms) {
  DeleteByTitleForm form("Bank");
  EXPECT_FALSE(form.matches());
  EXPECT_EQ(form.submit(), std::nullopt);
  form.setTyped("  bank ");
  EXPECT_TRUE(form.matches());
  EXPECT_EQ(form.submit(), true);
  form.setTyped("Bankx");
  EXPECT_FALSE(form.matches());
  EXPECT_EQ(form.submit(), std::nullopt);
}

TEST(CustomFieldKindsTest, TheNineKindsInPickerOrderWithTheirDefaults) {
  Texts labels;
  for (const CustomFieldKind& kind : customFieldKinds()) labels.push_back(kind.label);
  EXPECT_EQ(labels, (Texts{"Text", "Passwort", "URL", "E-Mail", "Telefon", "Datum", "PIN", "Notiz",
                           "Geheimnis"}));
  Texts hidden;
  for (const CustomFieldKind& kind : customFieldKinds()) {
    if (core::isHiddenByDefault(kind.type)) hidden.push_back(kind.label);
  }
  EXPECT_EQ(hidden, (Texts{"Passwort", "PIN", "Geheimnis"}));
  EXPECT_EQ(customFieldKind(FieldType::pin).maxLength, 64u);
  EXPECT_EQ(createCustomField("L", "V").hidden, false);
  EXPECT_EQ(createCustomField("L", "V", FieldType::secret).hidden, true);
  // A visibility passed explicitly wins over the default of the kind.
  EXPECT_EQ(createCustomField("L", "V", FieldType::secret, false).hidden, false);

  // The hidden flag alone does not decide: a hidden text is obscured, but for these five kinds the
  // value stays readable even with the flag set.
  EXPECT_TRUE(isValueObscured({.hidden = true, .type = FieldType::text}));
  for (FieldType type :
       {FieldType::url, FieldType::email, FieldType::phone, FieldType::date, FieldType::note}) {
    EXPECT_FALSE(isValueObscured({.hidden = true, .type = type}));
  }
}

// Both bounds are inclusive, from 1 January 1900 to 1 January 2100; one day beyond either gives no
// text. A day that does not exist, like 29 February 2023, gives none either.
TEST(CustomFieldKindsTest, APickedDateIsWrittenDayMonthYearWithinThePickersBounds) {
  EXPECT_EQ(customFieldDateText(2024y / March / 5), "05.03.2024");
  EXPECT_EQ(customFieldDateText(1999y / December / 31), "31.12.1999");
  EXPECT_EQ(customFieldDateText(1900y / January / 1), "01.01.1900");
  EXPECT_EQ(customFieldDateText(2100y / January / 1), "01.01.2100");
  EXPECT_EQ(customFieldDateText(1899y / December / 31), std::nullopt);
  EXPECT_EQ(customFieldDateText(2100y / January / 2), std::nullopt);
  EXPECT_EQ(customFieldDateText(2023y / February / 29), std::nullopt);
}

class CustomFieldsEditorTest : public ::testing::Test {
 protected:
  CustomFieldsEditorTest() {
    editor_.load({createCustomField("1", "eins"), createCustomField("2", "zwei"),
                  createCustomField("3", "drei")});
  }
  Texts labels() const {
    Texts result;
    for (const CustomField& field : editor_.fields()) result.push_back(field.label);
    return result;
  }

  // Declared before the editor whose callback increments it, so it is initialized by the time the
  // callback can run.
  int handedOn_ = 0;
  CustomFieldsEditor editor_{[this](const std::vector<CustomField>&) { ++handedOn_; }};
};

TEST_F(CustomFieldsEditorTest, ReorderingMovesFieldsAndTheirRowKeys) {
  EXPECT_EQ(editor_.heading(), "Eigene Felder (3)");
  const std::vector<uint64_t> keys = editor_.rowKeys();
  // The target is a gap counted in the list before the move: in a list of three, gap 3 is the end,
  // so 1,2,3 becomes 2,3,1. The row keys move along with their fields.
  editor_.reorder(0, 3);
  EXPECT_EQ(labels(), (Texts{"2", "3", "1"}));
  EXPECT_EQ(editor_.rowKeys(), (std::vector<uint64_t>{keys[1], keys[2], keys[0]}));
  editor_.reorder(2, 0);
  EXPECT_EQ(labels(), (Texts{"1", "2", "3"}));
  editor_.reorder(0, 3);
  editor_.reorder(2, 0);
  EXPECT_EQ(labels(), (Texts{"1", "2", "3"}));

  editor_.load(
      {createCustomField("1", ""), createCustomField("2", ""), createCustomField("3", "")});
  editor_.reorder(2, 0);
  EXPECT_EQ(labels(), (Texts{"3", "1", "2"}));
  // An edit made through the row of field 1 lands on it at its new place.
  const uint64_t keyOfOne = editor_.rowKeys()[1];
  editor_.replace(1, customFieldCopyWith(editor_.fields()[1], {.value = "neu"}));
  EXPECT_EQ(editor_.fields()[1].label, "1");
  EXPECT_EQ(editor_.fields()[1].value, "neu");
  editor_.remove(0);
  EXPECT_EQ(labels(), (Texts{"1", "2"}));
  EXPECT_EQ(editor_.rowKeys()[0], keyOfOne);
  // Five reorders, one replace and one remove make 7; loading does not call back, neither here nor
  // in the constructor.
  EXPECT_EQ(handedOn_, 7);
}

TEST_F(CustomFieldsEditorTest, NewFieldsAndKindChangesTakeTheKindsVisibility) {
  editor_.load({});
  EXPECT_EQ(editor_.heading(), "Eigene Felder (0)");
  editor_.add(FieldType::pin);
  editor_.add(FieldType::note);
  EXPECT_EQ(editor_.fields()[0].label, "");
  EXPECT_EQ(editor_.fields()[0].value, "");
  EXPECT_TRUE(editor_.fields()[0].hidden);
  EXPECT_FALSE(editor_.fields()[1].hidden);
  EXPECT_NE(editor_.rowKeys()[0], editor_.rowKeys()[1]);

  // A password explicitly made visible. Changing the kind drops that choice and takes the default
  // of the new kind, so the way back from note to password ends up hidden, with label and value
  // kept.
  editor_.replace(0, createCustomField("Konto", "geheim", FieldType::password, false));
  editor_.changeType(0, FieldType::note);
  EXPECT_FALSE(editor_.fields()[0].hidden);
  editor_.changeType(0, FieldType::password);
  EXPECT_TRUE(editor_.fields()[0].hidden);
  EXPECT_EQ(editor_.fields()[0].label, "Konto");
  EXPECT_EQ(editor_.fields()[0].value, "geheim");
}

// The arguments are the old text, the new text and what the input shows. A changed text replaces
// what is shown; an unchanged one leaves the user's typing alone, as with "getippt".
TEST(CustomFieldRowTest, AnInputTakesAChangedTextOnlyWhenItDoesNotShowItYet) {
  EXPECT_EQ(syncedRowText("alt", "neu", "alt"), "neu");
  EXPECT_EQ(syncedRowText("alt", "neu", "ne"), "neu");
  EXPECT_EQ(syncedRowText("alt", "alt", "getippt"), "getippt");
  EXPECT_EQ(syncedRowText("ab", "abc", "abc"), "abc");
}

TEST(TagsEditorTest, AddsTrimmedNewTagsAndSuggestsTheOthers) {
  Texts tags = {"a", "b"};
  std::vector<Texts> handedOn;
  TagsEditor editor([&](Texts changed) { handedOn.push_back(std::move(changed)); });
  const Texts suggestions = {"a", "b", "bank", "c"};
  EXPECT_FALSE(editor.showSuggestions());
  EXPECT_EQ(editor.filteredSuggestions(tags, suggestions), (Texts{"bank", "c"}));
  // Matching ignores case, so "B" finds "bank"; "b" is left out because it is already a tag.
  editor.setInput("B");
  EXPECT_TRUE(editor.showSuggestions());
  EXPECT_EQ(editor.filteredSuggestions(tags, suggestions), (Texts{"bank"}));
  editor.focusLost();
  EXPECT_FALSE(editor.showSuggestions());

  // An existing tag and a blank input are both turned down: nothing is handed on and the input
  // keeps its text.
  editor.setInput("a");
  editor.addInput(tags);
  editor.setInput("   ");
  editor.addInput(tags);
  EXPECT_TRUE(handedOn.empty());
  EXPECT_EQ(editor.input(), "   ");
  // Duplicates are compared by case, so "A" is new beside "a". Both additions start from the same
  // unchanged tags, which is why the second list has "x" but no "A".
  editor.setInput("A");
  editor.addInput(tags);
  editor.setInput(" x ");
  editor.addInput(tags);
  EXPECT_EQ(editor.input(), "");
  EXPECT_EQ(handedOn, (std::vector<Texts>{{"a", "b", "A"}, {"a", "b", "x"}}));
  EXPECT_EQ(tags, (Texts{"a", "b"}));

  editor.setInput("ba");
  editor.pickSuggestion(tags, "bank");
  EXPECT_FALSE(editor.showSuggestions());
  // Of two equal tags just the first goes, leaving "b" and then "a".
  editor.remove({"a", "b", "a"}, "a");
  EXPECT_EQ(handedOn.at(2), (Texts{"a", "b", "bank"}));
  EXPECT_EQ(handedOn.at(3), (Texts{"b", "a"}));
  EXPECT_TRUE(editor.showsHint({}));
}

}  // namespace
}  // namespace brimlode::vault_ui
