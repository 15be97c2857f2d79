/*
 * Gathers the distinct host fonts used by the texts on the schematic sheets of the current
 * project, and turns each one into a TVELTFont with a style key, a style name, a height in mils
 * and a weight. CollectProjectFonts opens each schematic document. CollectSheet walks the sheet's
 * font-carrying objects, FontIdOf reads each object's font id, and AddFont asks the font manager
 * for that font. Add keeps one entry per Key in keys_, records where each font id was first placed
 * in byFontId_, and appends to fonts_, which StyleNameOf, Count and Font later read.
 */
#include "styles/velt_font.h"

#include <cmath>
#include <functional>

#include "host/exporter_status.h"
#include "host/host_binding.h"
#include "host/host_text.h"
#include "host/sch_server.h"
#include "platform/ascii.h"
#include "format/names.h"
#include "format/numbers.h"
#include "format/keywords.h"

namespace morix {

namespace {

// ShortenName uses this as the length limit when it derives StyleName from StyleKey.
constexpr std::size_t kMaxStyleName = 20;

// The texts that carry a font: text frames, and labels with everything
// derived from them (net labels, designators, parameters, sheet names and
// file names, power objects).
constexpr kivo::KindSet kFontKinds = kivo::KindBit(kivo::eTextFrame) | kivo::KindBit(kivo::eLabel) |
                                     kivo::KindBit(kivo::eNetLabel) | kivo::KindBit(kivo::eDesignator) |
                                     kivo::KindBit(kivo::eParameter) | kivo::KindBit(kivo::eSheetName) |
                                     kivo::KindBit(kivo::eSheetFileName) | kivo::KindBit(kivo::ePowerObject);

// The font id of a text object, or false for an object that carries none.
bool FontIdOf(kivo::ISch_BasicContainer& object, int& fontId) {
  kivo::Ref<kivo::ISch_GraphicalObject> graphic = kivo::Query<kivo::ISch_GraphicalObject>(&object);
  if (!graphic) return false;
  switch (graphic->GetObjectKind()) {
    case kivo::eTextFrame: {
      kivo::Ref<kivo::ISch_TextFrame> frame = kivo::Query<kivo::ISch_TextFrame>(graphic);
      // The kind is checked first and the narrower interface is queried second; if that query
      // fails, the object reports no font at all rather than a wrong one.
      if (!frame) return false;
      fontId = frame->GetFontId();
      return true;
    }
    case kivo::eLabel:
    case kivo::eNetLabel:
    case kivo::eDesignator:
    case kivo::eParameter:
    case kivo::eSheetName:
    case kivo::eSheetFileName:
    case kivo::ePowerObject: {
      kivo::Ref<kivo::ISch_Label> label = kivo::Query<kivo::ISch_Label>(graphic);
      if (!label) return false;
      fontId = label->GetFontId();
      return true;
    }
    default:
      return false;
  }
}

// Null when there is no schematic server, so ContainsFont then answers false.
kivo::Ref<kivo::ISch_FontManager> FontManager() {
  kivo::Ref<kivo::ISch_Server> server = SchServer();
  return server ? server->GetFontManager() : nullptr;
}

void HashCombine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2);
}

}  // namespace

THostFont ReadHostFont(kivo::ISch_FontManager& fontManager, int fontId) {
  THostFont hostFont;
  fontManager.GetFontSpec(fontId, hostFont.Size, hostFont.Rotation, hostFont.Underline, hostFont.Italic, hostFont.Bold,
                          hostFont.StrikeOut, hostFont.FaceName);
  return hostFont;
}

double FontHeightInMils(int pointSize) {
  // Rounds halves to even (the default rounding mode).
  return std::nearbyint(static_cast<double>(pointSize) * 1000.0 / 72.0);
}

// Example: bold Times New Roman at 12 points gives "12pTIMESNEWROMANBOLD", which is exactly 20
// characters.
std::string FontStyleKey(const THostFont& hostFont) {
  std::string key = FormatInt(hostFont.Size);
  key += 'p';
  for (char c : FromHost(hostFont.FaceName))
    if (c != ' ') key += AsciiUpper(c);
  if (hostFont.Bold) key += "BOLD";
  return key;
}

// Only the bold flag sets the weight: 700 when bold, otherwise 400.
TVELTFont::TVELTFont(int fontId, const THostFont& hostFont)
    : FontId(fontId),
      FaceName(hostFont.FaceName),
      FontHeight(FontHeightInMils(hostFont.Size)),
      FontWeight(hostFont.Bold ? 700 : 400),
      Italic(hostFont.Italic),
      StyleKey(FontStyleKey(hostFont)) {
  // StyleKey is declared after StyleName, so it only holds its value once the initializer list has
  // run; that is why StyleName is derived here in the body.
  StyleName = ShortenName(StyleKey, kMaxStyleName);
}

// Mixes the same five fields that Key's defaulted operator== compares, so keys that compare equal
// always hash alike.
std::size_t TFontList::KeyHash::operator()(const Key& key) const {
  std::size_t seed = std::hash<kivo::HostText>()(key.faceName);
  HashCombine(seed, std::hash<std::string>()(key.styleKey));
  // Heights are whole numbers; as integers +0 and -0 hash alike.
  HashCombine(seed, std::hash<long long>()(static_cast<long long>(key.fontHeight)));
  HashCombine(seed, std::hash<std::int32_t>()(key.fontWeight));
  HashCombine(seed, key.italic ? 1 : 0);
  return seed;
}

TFontList::Key TFontList::KeyOf(const TVELTFont& font) {
  return {font.FaceName, font.StyleKey, font.FontHeight, font.FontWeight, font.Italic};
}

void TFontList::CollectProjectFonts() {
  kivo::IWorkspace* workspace = Workspace();
  if (!workspace) return;
  kivo::Ref<kivo::IProject> project = workspace->CurrentProject();
  if (!project) return;
  const int count = project->GetDocumentCount();
  BeginProgress("Processing fonts", count + 1);
  try {
    kivo::Ref<kivo::ISch_Server> server;
    kivo::Ref<kivo::ISch_FontManager> fontManager;
    for (int i = 0; i < count; ++i) {
      kivo::Ref<kivo::IDocument> document = project->GetDocument(i);
      // Only documents whose kind reads "Sch", in any ASCII case, are handled; a closed document
      // is opened so the server can hand out its sheet.
      if (!document || !EqualsIgnoringAsciiCase(FromHost(document->GetDocumentKind()), "Sch")) continue;
      if (!document->GetIsOpen()) document->Open();
      const kivo::HostText path = document->GetFileName();
      // The server and the font manager are each fetched on the first schematic that needs them
      // and reused for every later document.
      if (!server) server = SchServer();
      kivo::Ref<kivo::ISch_Document> sheet = server ? server->GetSchDocument(path) : nullptr;
      StepProgress();
      if (!sheet || sheet->GetObjectKind() != kivo::eSheet) continue;
      if (!fontManager) fontManager = server->GetFontManager();
      if (!fontManager) continue;
      CollectSheet(*sheet, *fontManager);
    }
  } catch (...) {
    try {
      EndProgress();
    } catch (...) {
      // The first failure is the one to report.
    }
    throw;
  }
  EndProgress();
}

void TFontList::CollectSheet(kivo::ISch_Document& sheet, kivo::ISch_FontManager& fontManager) {
  kivo::Ref<kivo::ISch_Iterator> iterator = sheet.CreateIterator();
  if (!iterator) return;
  // Iterator mode 0 together with the kind filter limits the walk to font-carrying objects; the
  // iterator is handed back through DestroyIterator whether the walk ends normally or throws.
  try {
    iterator->SetIteratorMode(0);
    iterator->SetKindFilter(kFontKinds);
    for (kivo::Ref<kivo::ISch_BasicContainer> object = iterator->FirstObject(); object;
         object = iterator->NextObject()) {
      int fontId = 0;
      if (FontIdOf(*object, fontId)) AddFont(fontId, fontManager);
    }
  } catch (...) {
    try {
      sheet.DestroyIterator(iterator);
    } catch (...) {
      // The first failure is the one to report.
    }
    throw;
  }
  sheet.DestroyIterator(iterator);
}

// One font manager call per text: the font is read once, and only appended
// when no equal font is listed.
void TFontList::AddFont(int fontId, kivo::ISch_FontManager& fontManager) {
  Add(TVELTFont(fontId, ReadHostFont(fontManager, fontId)));
}

void TFontList::Add(TVELTFont font) {
  // insert reports false for a Key already present, so a repeated font changes nothing. byFontId_
  // and fonts_ grow only for a new key, and emplace never overwrites an id's first position.
  // Example: if ids 3 and 5 both name Arial 10 pt, one font is listed and only id 3 gets an entry.
  if (!keys_.insert(KeyOf(font)).second) return;
  byFontId_.emplace(font.FontId, fonts_.size());
  fonts_.push_back(std::move(font));
}

bool TFontList::ContainsFont(int fontId) const {
  kivo::Ref<kivo::ISch_FontManager> fontManager = FontManager();
  if (!fontManager) return false;
  // Builds a throwaway TVELTFont to obtain the same Key that Add would have stored, then looks
  // that key up in keys_.
  return keys_.contains(KeyOf(TVELTFont(fontId, ReadHostFont(*fontManager, fontId))));
}

std::string TFontList::StyleNameOf(int fontId) const {
  const auto found = byFontId_.find(fontId);
  return found == byFontId_.end() ? std::string(kDefaultTTFStyle) : fonts_[found->second].StyleName;
}

}  // namespace morix
