// The page's entry points, called by page.js through the module. One session
// lives as long as the page; its commands may wait for the user's answers,
// and page.js calls nothing else until a command has ended.

#include <emscripten.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "texts/catalog.h"
#include "texts/termination_texts.h"
#include "web/page_session.h"

namespace {

morvane::web::TPageSession& Session() {
  static morvane::web::TPageSession session;
  return session;
}

// The text handed back stays valid until the next call returns one.
const char* Answer(std::string text) {
  static std::string answer;
  answer = std::move(text);
  return answer.c_str();
}

// The page's own texts, apart from the commands' answer: page.js looks
// them up while a command may wait for an answer.
const char* Translation(const char* text) {
  static std::string translation;
  translation = text;
  return translation.c_str();
}

}  // namespace

extern "C" {

// `code`: "ru" or "en". Every text the session gives after it is in that
// language.
EMSCRIPTEN_KEEPALIVE void MorvaneUseLanguage(const char* code) {
  morvane::UseLanguage(morvane::LanguageOfCode(code).value_or(morvane::TLanguage::kEnglish));
  morvane::UseTerminationTexts();
  Session().LanguageChanged();
}

// The page's texts in the page's language, from the same catalog.
EMSCRIPTEN_KEEPALIVE const char* MorvaneTranslate(const char* text) {
  return Translation(morvane::Tr(text));
}

EMSCRIPTEN_KEEPALIVE const char* MorvaneState() {
  return Answer(Session().State());
}

EMSCRIPTEN_KEEPALIVE const char* MorvaneRowFiles(int row) {
  return Answer(Session().RowFiles(row));
}

EMSCRIPTEN_KEEPALIVE void MorvaneNew() {
  Session().NewImage();
}

EMSCRIPTEN_KEEPALIVE void MorvaneChoose(int row) {
  Session().Choose(row);
}

// `files`: a JSON array of the dropped files' full names, in their order.
EMSCRIPTEN_KEEPALIVE void MorvaneDrop(int row, const char* files) {
  Session().Drop(row, nlohmann::json::parse(files).get<std::vector<std::string>>());
}

EMSCRIPTEN_KEEPALIVE void MorvaneRemove(int row) {
  Session().Remove(row);
}

EMSCRIPTEN_KEEPALIVE void MorvaneMove(int from, int to) {
  Session().Move(from, to);
}

EMSCRIPTEN_KEEPALIVE void MorvaneOpen() {
  Session().Open();
}

EMSCRIPTEN_KEEPALIVE const char* MorvaneSave() {
  return Answer(Session().Save());
}

EMSCRIPTEN_KEEPALIVE const char* MorvaneRowArea(int row) {
  return Answer(Session().RowArea(row));
}

EMSCRIPTEN_KEEPALIVE const char* MorvaneExtract(int row) {
  return Answer(Session().Extract(row));
}

EMSCRIPTEN_KEEPALIVE void MorvaneTypeStartAddress(const char* text) {
  Session().TypeStartAddress(text);
}

EMSCRIPTEN_KEEPALIVE void MorvaneSetWriteList(int writeList) {
  Session().SetWriteList(writeList != 0);
}

// `files`: a JSON array of the full names of the files to put.
EMSCRIPTEN_KEEPALIVE void MorvanePutFiles(int row, const char* files) {
  Session().PutFiles(row, nlohmann::json::parse(files).get<std::vector<std::string>>());
}

// `files`: a JSON array of {user, name} of the row's files.
EMSCRIPTEN_KEEPALIVE void MorvaneRemoveFiles(int row, const char* files) {
  Session().RemoveFiles(row, files);
}

EMSCRIPTEN_KEEPALIVE const char* MorvaneSaveFiles(int row, const char* files) {
  return Answer(Session().SaveFiles(row, files));
}

EMSCRIPTEN_KEEPALIVE void MorvaneNewFloppy() {
  Session().NewFloppy();
}

EMSCRIPTEN_KEEPALIVE const char* MorvaneInspect(const char* fullName) {
  return Answer(Session().Inspect(fullName));
}

}  // extern "C"
