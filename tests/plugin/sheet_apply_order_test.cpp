// SPDX-License-Identifier: Apache-2.0
// Every page applies on its own: it loads the record afresh, overwrites only its own fields and
// stores all 70 slots. So the pages of a sheet, and the pages a host opens beside it, may apply one
// after another in any order, each keeping every other page's fields (and the fields no page shows)
// as the host holds them at that moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "options/job_options.h"
#include "platform/dialog_items.h"
#include "platform/user_input.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"
#include "tests/plugin/hosted_page.h"
#include "tests/plugin/page_fixture.h"
#include "tests/support/sheet_under_test.h"

namespace {

using options::Field;
using test_support::SetWords;
namespace input = platform::input;

// A stored record in which every field a page shows holds a value other than its default that the
// page shows and reads back unchanged, and the fields and reserved bytes that no page shows hold
// values of their own.
options::JobOptions Distinctive() {
  options::JobOptions record = options::FirstTimeDefaults(10);
  for (std::size_t offset : {0u, 1u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 58u, 59u, 274u, 275u, 276u, 277u, 278u, 279u}) {
    record.bytes[offset] = static_cast<uint8_t>(0xA0 + offset % 32);
  }
  SetWords(record, {
                       // File: "Process and Hold" over "Delete Image File".
                       {Field::Spool, 4},
                       {Field::RasterHandling, 0},
                       {Field::ImageFileHandling, 1},
                       // Tray: "Extra Heavy Weight", a staple position with its boxes as stored.
                       {Field::Bypass, 9},
                       {Field::Sorter, 1},
                       {Field::OutputBin, 7},
                       {Field::Collate, 0},
                       {Field::PageOrder, 1},
                       {Field::OutputFaceUp, 1},
                       {Field::StaplePosition, 3},
                       {Field::RotatePages, 0},
                       {Field::Imposition, 1},
                       {Field::Duplex, 2},
                       // Color.
                       {Field::ColorModel, 0},
                       {Field::Screening, 1},
                       {Field::CorrectRGB, 0},
                       {Field::PressSimulation, 1},
                       {Field::RenderingStyle, 0},
                       {Field::Gamma, 1},
                       {Field::WhitePoint, 0},
                       {Field::CorrectCMYK, 1},
                       {Field::PressProfile, 7},
                       {Field::CompositeSpot, 0},
                       // Extras, and the five that the Quality page shares with it.
                       {Field::Seps, 5},
                       {Field::SaveAsTIFF, 1},
                       {Field::SaveAsDPI, 2},
                       {Field::Progressives, 1},
                       {Field::ControlStrip, 1},
                       {Field::AutoBlackDetect, 0},
                       {Field::InvertImage, 1},
                       {Field::MirrorImage, 1},
                       {Field::ImageEnhancement, 0},
                       {Field::EdgeSmoothing, 1},
                       {Field::BlackOverprint, 0},
                       {Field::UseKForRGBBlack, 0},
                       {Field::TrailingEdgeDeletion, 1},
                       // No page of model 10 shows these.
                       {Field::Staple, 1},
                       {Field::DuplexFlag, 1},
                       {Field::ProductionMode, 1},
                       {Field::OriginalType, 1},
                       {Field::Sharpness, 5},
                       {Field::DocumentMode, 1},
                       {Field::PrintingStyle, 1},
                       {Field::QualityMode, 2},
                       {Field::VariableData, 1},
                   });
  options::SetText(record, Field::MasterPages, "42");
  options::SetText(record, Field::DocOwner, "Ann Owner");
  options::SetText(record, Field::Password, "secret");
  options::SetText(record, Field::DocComment, "First line\r\nSecond line");
  options::SetText(record, Field::AccountNumber, "ACC-42");
  return record;
}

HWND Item(HWND page, int id) {
  const HWND control = GetDlgItem(page, id);
  EXPECT_NE(control, 0) << "no control " << id;
  return control;
}

// A page, the fields its apply writes, what the test does on it and the values that leaves in its
// fields.
struct PageCase {
  const char* title;  // the page's caption
  std::vector<Field> fields;
  void (*edit)(HWND page);
  void (*edited)(options::JobOptions& record);
};

const std::vector<PageCase>& Pages() {
  static const std::vector<PageCase> pages = {
      {"File",
       {Field::Spool, Field::RasterHandling, Field::ImageFileHandling},
       [](HWND page) {
         ASSERT_TRUE(input::Click(Item(page, 1003)));              // "Process and Print"
         ASSERT_TRUE(input::ChooseListItem(Item(page, 1095), 2));  // "Delete Job"
       },
       [](options::JobOptions& r) {
         SetWords(r, {{Field::Spool, 0}, {Field::RasterHandling, 2}, {Field::ImageFileHandling, 2}});
       }},
      {"Color",
       {Field::ColorModel, Field::Screening, Field::CorrectRGB, Field::PressSimulation, Field::RenderingStyle,
        Field::Gamma, Field::WhitePoint, Field::CorrectCMYK, Field::PressProfile, Field::CompositeSpot},
       [](HWND page) {
         ASSERT_TRUE(input::Click(Item(page, 1027)));               // "Color (4 Pass)"
         ASSERT_TRUE(input::Click(Item(page, 1033)));               // enables the RGB lists
         ASSERT_TRUE(input::ChooseListItem(Item(page, 1035), 4));   // "Darkest (2.6)"
         ASSERT_TRUE(input::ChooseListItem(Item(page, 1058), 12));  // "Custom 10"
       },
       [](options::JobOptions& r) {
         SetWords(r, {{Field::ColorModel, 1}, {Field::CorrectRGB, 1}, {Field::Gamma, 4}, {Field::PressProfile, 12}});
       }},
      {"Extras",
       {Field::Seps, Field::SaveAsTIFF, Field::SaveAsDPI, Field::Progressives, Field::ControlStrip,
        Field::AutoBlackDetect, Field::InvertImage, Field::MirrorImage, Field::ImageEnhancement, Field::EdgeSmoothing,
        Field::BlackOverprint, Field::UseKForRGBBlack, Field::TrailingEdgeDeletion},
       [](HWND page) {
         ASSERT_TRUE(input::ChooseListItem(Item(page, 1032), 3));  // "QuarkXPress (4 Style)"
         ASSERT_TRUE(input::ChooseListItem(Item(page, 1093), 0));  // "600"
         ASSERT_TRUE(input::Click(Item(page, 1047)));              // "Save As TIFF" off
         ASSERT_TRUE(input::Click(Item(page, 1105)));              // "Invert Image" off
         ASSERT_TRUE(input::Click(Item(page, 1085)));              // "Dynamic Edge Smoothing" off
       },
       [](options::JobOptions& r) {
         SetWords(r, {{Field::Seps, 3},
                      {Field::SaveAsDPI, 0},
                      {Field::SaveAsTIFF, 0},
                      {Field::InvertImage, 0},
                      {Field::EdgeSmoothing, 0}});
       }},
      {"Tray",
       {Field::Bypass, Field::Sorter, Field::OutputBin, Field::Collate, Field::PageOrder, Field::OutputFaceUp,
        Field::StaplePosition, Field::RotatePages, Field::Imposition, Field::Duplex},
       [](HWND page) {
         ASSERT_TRUE(input::Click(Item(page, 1014)));              // "Transparency"
         ASSERT_TRUE(input::ChooseListItem(Item(page, 1033), 4));  // "Mailbox Bin 4"
         ASSERT_TRUE(input::Click(Item(page, 1098)));              // "Rotate Pages"
       },
       [](options::JobOptions& r) {
         SetWords(r, {{Field::Bypass, 5}, {Field::OutputBin, 4}, {Field::RotatePages, 1}});
       }},
      {"Info",
       {Field::DocOwner, Field::Password, Field::DocComment, Field::AccountNumber},
       [](HWND page) {
         ASSERT_TRUE(input::TypeText(Item(page, 1024), "Bob"));
         ASSERT_TRUE(input::PasteText(Item(page, 1025), "Rush job"));
       },
       [](options::JobOptions& r) {
         options::SetText(r, Field::DocOwner, "Bob");
         options::SetText(r, Field::DocComment, "Rush job");
       }},
      {"Quality",
       {Field::EdgeSmoothing, Field::BlackOverprint, Field::UseKForRGBBlack, Field::TrailingEdgeDeletion,
        Field::ImageEnhancement},
       [](HWND page) {
         ASSERT_TRUE(input::Click(Item(page, 1086)));  // "Black Overprints" on
         ASSERT_TRUE(input::Click(Item(page, 1101)));  // "Dynamic Image Enhancement" on
       },
       [](options::JobOptions& r) {
         SetWords(r, {{Field::BlackOverprint, 1}, {Field::ImageEnhancement, 1}});
       }},
      {"Account",
       {Field::AccountNumber},
       [](HWND page) { ASSERT_TRUE(input::TypeText(Item(page, 1048), "B-7")); },
       [](options::JobOptions& r) { options::SetText(r, Field::AccountNumber, "B-7"); }},
  };
  return pages;
}

// The pages a host opens beside the sheet: template, and procedure by export name.
struct HostedPageRow {
  int template_id;
  const char* procedure;
};
constexpr HostedPageRow kHostedPages[] = {{125, "QUALITYDLGPROC"}, {112, "ACCOUNTDLGPROC"}};

// Which fields and reserved bytes differ, by name, for a readable failure.
std::string Differences(const options::JobOptions& actual, const options::JobOptions& expected) {
  std::vector<bool> named(options::kJobOptionsSize, false);
  std::string differences;
  for (const options::FieldInfo& info : options::FieldTable()) {
    bool differs = false;
    for (std::size_t i = info.offset; i < info.offset + info.width; ++i) {
      named[i] = true;
      differs = differs || actual.bytes[i] != expected.bytes[i];
    }
    if (differs) differences += std::string(info.name) + " ";
  }
  for (std::size_t i = 0; i < options::kJobOptionsSize; ++i) {
    if (!named[i] && actual.bytes[i] != expected.bytes[i]) differences += "byte " + std::to_string(i) + " ";
  }
  return differences;
}

class SheetApplyOrderTest : public test_support::SheetFixture {
 protected:
  void TearDown() override {
    hosted_.clear();
    CloseSheet();
    SheetFixture::TearDown();
  }

  // The sheet and the hosted pages, all open on the distinctive record.
  void OpenEveryPage() {
    hosted_.clear();
    OpenSheet(Distinctive());
    for (const HostedPageRow& row : kHostedPages) {
      hosted_.push_back(std::make_unique<test_support::HostedPage>(plugin_.module(), row.template_id,
                                                                   plugin_.Export<DLGPROC>(row.procedure), handle_));
    }
  }

  HWND PageTitled(const std::string& title) {
    for (const auto& hosted : hosted_) {
      if (platform::DescribeWindow(hosted->page())->caption == title) return hosted->page();
    }
    return Page(title);
  }

  void ApplyOnly(HWND page) {
    const NMHDR apply{page, 0, PSN_APPLY};
    SendMessage(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply));
  }

  // Edits every page (or none), then applies the pages one at a time in `order`, checking the
  // stored record after each.
  void ApplyInOrder(const std::vector<std::size_t>& order, bool edit) {
    OpenEveryPage();
    const options::JobOptions stored = Distinctive();
    if (edit) {
      for (const PageCase& page : Pages()) page.edit(PageTitled(page.title));
    }
    options::JobOptions expected = stored;
    std::string applied;
    for (std::size_t index : order) {
      const PageCase& page = Pages()[index];
      options::JobOptions shown = stored;
      if (edit) page.edited(shown);
      for (Field field : page.fields) {
        const options::FieldInfo& info = options::Info(field);
        std::copy_n(shown.bytes.begin() + info.offset, info.width, expected.bytes.begin() + info.offset);
      }
      ApplyOnly(PageTitled(page.title));
      applied += std::string(page.title) + " ";
      EXPECT_EQ(Differences(Stored(), expected), "") << "after applying " << applied;
    }
  }

  std::vector<std::unique_ptr<test_support::HostedPage>> hosted_;
};

std::vector<std::vector<std::size_t>> Orders() {
  std::vector<std::size_t> forward(Pages().size());
  std::iota(forward.begin(), forward.end(), 0);
  std::vector<std::size_t> reverse(forward.rbegin(), forward.rend());
  // Every second page, then the ones between.
  std::vector<std::size_t> interleaved;
  for (std::size_t start : {1u, 0u}) {
    for (std::size_t i = start; i < forward.size(); i += 2) interleaved.push_back(i);
  }
  std::vector<std::size_t> rotated = forward;
  std::rotate(rotated.begin(), rotated.begin() + static_cast<std::ptrdiff_t>(rotated.size() / 2), rotated.end());
  return {forward, reverse, interleaved, rotated};
}

TEST_F(SheetApplyOrderTest, EachPageAppliesOnlyItsOwnFieldsInAnyOrder) {
  for (const std::vector<std::size_t>& order : Orders()) {
    SCOPED_TRACE(::testing::PrintToString(order));
    ApplyInOrder(order, /*edit=*/true);
  }
}

TEST_F(SheetApplyOrderTest, ApplyingEveryPageWithNothingChangedKeepsTheStoredRecord) {
  for (const std::vector<std::size_t>& order : Orders()) {
    SCOPED_TRACE(::testing::PrintToString(order));
    ApplyInOrder(order, /*edit=*/false);
    EXPECT_EQ(Stored().bytes, Distinctive().bytes);
  }
}

TEST_F(SheetApplyOrderTest, EveryPageOfTheSheetThatRunsAProcedureIsCovered) {
  OpenSheet();
  const std::vector<HWND> pages = sheet_->pages();
  ASSERT_EQ(pages.size(), records_.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (records_[i].pfnDlgProc == nullptr) continue;
    const std::string title = platform::DescribeWindow(pages[i])->caption;
    EXPECT_TRUE(std::any_of(Pages().begin(), Pages().end(), [&](const PageCase& c) { return title == c.title; }))
        << "no case for the page " << title;
  }
}

}  // namespace
