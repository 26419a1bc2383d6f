#include "web/page_dialogs.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/file_names.h"
#include "table/command_texts.h"
#include "texts/catalog.h"
#include "texts/save_texts.h"

namespace morvane::web {
namespace {

// Each of these hands the page a request and resumes with its answer; the
// page's script (page.js) defines the dialogs on Module.page. The bodies are
// JavaScript, which the C++ formatter would break.
// clang-format off
EM_ASYNC_JS(int, PageAsk, (const char* caption, const char* text), {
  return (await Module.page.ask(UTF8ToString(caption), UTF8ToString(text))) ? 1 : 0;
});

EM_ASYNC_JS(void, PageNotify, (const char* text), {
  await Module.page.notify(UTF8ToString(text));
});

// The save's warnings: 0 for No, 1 for Yes, 2 for Yes with the check box
// ticked; an empty offer shows no check box.
EM_ASYNC_JS(int, PageAskWarnings, (const char* caption, const char* text, const char* offer), {
  return await Module.page.askWarnings(UTF8ToString(caption), UTF8ToString(text),
                                       UTF8ToString(offer));
});

// The picked files' full names as a JSON array, or null on a cancel; the
// caller frees the text.
EM_ASYNC_JS(char*, PagePickFiles, (int multiple, const char* folder), {
  const names = await Module.page.pickFiles(multiple !== 0, UTF8ToString(folder));
  return names === null ? 0 : allocateUTF8(JSON.stringify(names));
});

// The file name the user typed, or null on a cancel; the caller frees it.
EM_ASYNC_JS(char*, PageAskName, (const char* caption, const char* offered), {
  const name = await Module.page.askName(UTF8ToString(caption), UTF8ToString(offered));
  return name === null ? 0 : allocateUTF8(name);
});

EM_JS(void, PageShowProgress, (int position, int maximum), {
  Module.page.showProgress(position, maximum);
});

// The pieces as JSON: {file, offset, length}, {made: address, length} or
// {fill: byte, length}; the made bytes are copied out of the module's
// memory first. The page puts the image together a batch at a time,
// handing the browser its turns in between.
EM_ASYNC_JS(void, PagePutImage, (const char* name, const char* pieces), {
  const layout = JSON.parse(UTF8ToString(pieces)).map((piece) => (
    piece.made === undefined ? piece
      : { bytes: HEAPU8.slice(piece.made, piece.made + piece.length), length: piece.length }));
  await Module.page.putImage(UTF8ToString(name), layout);
});

EM_JS(void, PageShowStatus, (const char* text), {
  Module.page.showStatus(UTF8ToString(text));
});
// clang-format on

struct TFreeText {
  void operator()(char* text) const { std::free(text); }
};
using TPageText = std::unique_ptr<char, TFreeText>;

std::string NameOnly(const std::string& fullName) {
  const std::size_t slash = fullName.rfind('/');
  return slash == std::string::npos ? fullName : fullName.substr(slash + 1);
}

// The folders the page and its script put files in: those of kInputRoot and
// kOutputRoot, and page.js's own for drops, puts and inspects.
constexpr std::string_view kFolderRoots[] = {kInputRoot, kOutputRoot, "/dropped", "/put",
                                             "/inspected"};

// The length of the folder "ROOT/N/" that starts text, or 0.
std::size_t FolderAt(std::string_view text) {
  for (const std::string_view root : kFolderRoots) {
    if (!text.starts_with(root) || text.size() <= root.size() || text[root.size()] != '/') continue;
    const std::size_t digits = root.size() + 1;
    std::size_t end = digits;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end > digits && end < text.size() && text[end] == '/') return end + 1;
  }
  return 0;
}

}  // namespace

std::string WithoutFolders(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t folder = FolderAt(std::string_view(text).substr(at)); folder > 0) {
      at += folder;
    } else {
      shown += text[at++];
    }
  }
  return shown;
}

void YieldNowAndThen() {
  // Handing the browser its turn costs a trip through the event loop; every
  // 30 ms keeps the page responsive (what follows a stretch, the table's
  // update, stays well within 100 ms) without slowing the work much.
  static double lastYield = 0;
  const double now = emscripten_get_now();
  if (now - lastYield < 30) return;
  lastYield = now;
  emscripten_sleep(0);
}

void PutImageFile(const std::string& fullName, const std::vector<TImagePiece>& layout) {
  nlohmann::json pieces = nlohmann::json::array();
  for (const TImagePiece& piece : layout) {
    switch (piece.kind) {
      case TImagePieceKind::kFileRange:
        pieces.push_back(
            {{"file", piece.file}, {"offset", piece.fileOffset}, {"length", piece.length}});
        break;
      case TImagePieceKind::kMade:
        pieces.push_back({{"made", reinterpret_cast<std::uintptr_t>(piece.MadeBytes().data())},
                          {"length", piece.length}});
        break;
      case TImagePieceKind::kFill:
        pieces.push_back({{"fill", static_cast<int>(piece.fill)}, {"length", piece.length}});
        break;
    }
  }
  PagePutImage(fullName.c_str(), pieces.dump().c_str());
}

std::string NewFolder(const char* root) {
  static int next = 0;
  ::mkdir(root, 0755);
  std::string folder;
  do {
    folder = std::string(root) + "/" + std::to_string(++next);
  } while (::mkdir(folder.c_str(), 0755) != 0);
  return folder + "/";
}

bool TPageUserInterface::Ask(const std::string& caption, const std::string& text) {
  return PageAsk(WithoutFolders(caption).c_str(), WithoutFolders(text).c_str()) != 0;
}

bool TPageUserInterface::AskDefaultNo(const std::string& caption, const std::string& text) {
  return Ask(caption, text);
}

void TPageUserInterface::Notify(const std::string& text) {
  PageNotify(WithoutFolders(text).c_str());
}

bool TPageUserInterface::RunOpenDialog(TOpenDialogState& dialog) {
  const std::string folder = NewFolder(kInputRoot);
  const TPageText picked(PagePickFiles(dialog.options.allowMultiSelect ? 1 : 0, folder.c_str()));
  if (!picked) return false;
  const auto names = nlohmann::json::parse(picked.get());
  if (names.empty()) return false;
  dialog.files.clear();
  for (const auto& name : names) dialog.files.push_back(name.get<std::string>());
  dialog.fileName = dialog.files.front();
  return true;
}

bool TPageUserInterface::FileExists(const std::string& fullName) {
  struct stat status {};
  return ::stat(fullName.c_str(), &status) == 0;
}

TWarningsAnswer TPageUserInterface::AnswerSaveWarnings(const std::string& question,
                                                       const std::string& raiseOffer) {
  const std::string& offer = raiseOffer;
  switch (PageAskWarnings(Tr(kWarningCaption), WithoutFolders(question).c_str(),
                          WithoutFolders(offer).c_str())) {
    case 1:
      return TWarningsAnswer::kSave;
    case 2:
      return offer.empty() ? TWarningsAnswer::kSave : TWarningsAnswer::kSaveRaisingCount;
    default:
      return TWarningsAnswer::kCancel;
  }
}

std::optional<std::string> TPageUserInterface::RunSaveDialog(const std::string& offeredName) {
  const std::string offered = !offeredName.empty()     ? NameOnly(offeredName)
                              : !lastSaveName_.empty() ? lastSaveName_
                                                       : "HDD.hdd";
  std::optional<std::string> name = AskOutputName(Tr("Save the HDD image"), offered, ".hdd");
  if (name) lastSaveName_ = NameOnly(*name);
  return name;
}

std::optional<std::string> TPageUserInterface::RunFloppySaveDialog(const std::string& offeredName) {
  return AskOutputName(Tr("Write the floppy"), NameOnly(offeredName), ".fdd");
}

std::optional<std::string> TPageUserInterface::AskOutputName(const std::string& caption,
                                                             const std::string& offered,
                                                             const std::string& suffix) {
  const TPageText typed(PageAskName(caption.c_str(), offered.c_str()));
  if (!typed) return std::nullopt;
  std::string name = NameOnly(typed.get());
  if (name.empty()) return std::nullopt;
  // As the window's dialog, a name without an extension gets the default.
  if (name.find('.') == std::string::npos) name += suffix;
  return NewFolder(kOutputRoot) + name;
}

void TPageProgress::SetMaximum(int maximum) {
  maximum_ = maximum;
  Show();
}

void TPageProgress::SetPosition(int position) {
  position_ = position;
  Show();
}

void TPageProgress::Advance() {
  ++position_;
  Show();
}

void TPageProgress::ShowStatus(TWriteStatus status) {
  PageShowStatus(StatusText(status).c_str());
}

void TPageProgress::Yield() {
  YieldNowAndThen();
}

void TPageProgress::Show() {
  PageShowProgress(position_, maximum_);
}

}  // namespace morvane::web
