// The parameter classes: construction, log lines of values, texts under lock, and the members
// that put a value into its control.
#include "core/parameters.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "core/log.h"
#include "core/run_state.h"
#include "platform/system/utf.h"

namespace tlx {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr std::string_view kSecretMask = "********";

// Throws std::logic_error for an empty list, because front() and back() on an empty vector are
// undefined. The combo constructors reach it through lf_first and lf_last while they work out
// their limits, so a setting without entries is never built.
template <typename T>
void lf_requireValues(const std::vector<T>& values, const std::string& key) {
  if (values.empty()) throw std::logic_error(key + ": a combo setting needs allowed values");
}
template <typename T>
const T& lf_first(const std::vector<T>& values, const std::string& key) {
  lf_requireValues(values, key);
  return values.front();
}
template <typename T>
const T& lf_last(const std::vector<T>& values, const std::string& key) {
  lf_requireValues(values, key);
  return values.back();
}

// Position of the first element equal to value; with duplicates the earliest wins, and a value
// that is not listed gives nullopt rather than an error.
template <typename T>
std::optional<int32_t> lf_indexOf(const std::vector<T>& values, const T& value) {
  const auto it = std::find(values.begin(), values.end(), value);
  if (it == values.end()) return std::nullopt;
  return static_cast<int32_t>(it - values.begin());
}

// The length a UTF-8 sequence with this lead byte would have; 0 for a byte that leads none.
size_t lf_sequenceLength(unsigned char lead) {
  // Looks at the lead byte only. 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only
  // start overlong forms, and 0xF5 upwards would exceed U+10FFFF, so all of these give 0. The
  // bytes that follow are left to gf_isValidUtf8.
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

void lf_showInControl(ControlId id, std::string_view text) {
  WindowPort& window = gf_mainWindow();
  if (!window.setControlText(id, text)) {
    gf_logLine("GetDlgItem failed for ID {}", id);
    return;
  }
  // Reached only when the text was set; a missing control ends in the log line without a repaint.
  window.invalidate(settingsAreaRect, true);
}

// Fills a combo box with texts and selects the first that begins with the current value.
void lf_fillTextCombo(ControlId id, const std::vector<std::string>& entries, std::string_view current) {
  WindowPort& window = gf_mainWindow();
  if (!window.hasControl(id)) return;
  window.comboReset(id);
  // Entries and current value go through the same conversion, so the prefix search compares them
  // in the form the box shows. With "Light Blue" listed before "Light", a current "Light" selects
  // "Light Blue".
  for (const std::string& entry : entries) window.comboAdd(id, gf_showableText(entry));
  window.comboSelectPrefix(id, gf_showableText(current));
}

}  // namespace

std::string gf_showableText(std::string_view text) {
  if (gf_isValidUtf8(text)) return std::string(text);
  std::string shown;
  size_t i = 0;
  while (i < text.size()) {
    const size_t length = lf_sequenceLength(static_cast<unsigned char>(text[i]));
    // The bounds test comes before substr, which would otherwise shorten a sequence cut off at the
    // end. For the bytes 'A', 0xC3, '(': 'A' is copied; 0xC3 announces two bytes, but "\xC3(" is
    // invalid, so one U+FFFD is written.
    if (length > 0 && i + length <= text.size() && gf_isValidUtf8(text.substr(i, length))) {
      shown.append(text.substr(i, length));
      i += length;
    } else {
      shown.append(kReplacementCharacter);
      // Steps over the one bad byte only, so the next byte gets its own chance as a lead: in the
      // example '(' is kept. Each pass advances i by at least one, which ends the loop.
      ++i;
    }
  }
  return shown;
}

void IntParameter::setClamped(int32_t value) {
  // With limits 15 and 50, 60 becomes 50 and 17 stays 17, even if a combo lists only 15, 20 and
  // 50. std::clamp needs minimum <= maximum, hence the ascending lists.
  current = std::clamp(value, minimum, maximum);
  logValue();
}

void IntParameter::logValue() const { gf_logUnlessClosing("{}={}", name, current.load()); }

BoolParameter::BoolParameter(std::string key, bool value)
    : Parameter(std::move(key)), defaultValue(value), current(value) {}

void BoolParameter::logValue() const {
  gf_logUnlessClosing("{}={}", name, current.load() ? "true" : "false");
}

StringParameter::StringParameter(std::string key, std::string value)
    : StringParameter(std::move(key), std::move(value), false) {}

// default_ is declared before current_, so it copies value before current_ moves from it. Swapping
// the two declarations would leave the default with a moved-from text.
StringParameter::StringParameter(std::string key, std::string value, bool secret)
    : Parameter(std::move(key)), default_(value), current_(std::move(value)), secret_(secret) {}

std::string StringParameter::value() const {
  std::lock_guard lock(mutex_);
  return current_;
}

// Locked like the current text, because setDefaultValue can change a text's default at run time;
// the defaults of numbers and flags are const.
std::string StringParameter::defaultValue() const {
  std::lock_guard lock(mutex_);
  return default_;
}

void StringParameter::set(std::string_view text) {
  std::lock_guard lock(mutex_);
  current_ = text;
}

void StringParameter::setValue(std::string_view text) {
  set(text);
  // set() has released mutex_ by now. The mutex is not recursive, so holding it across save()
  // would deadlock as soon as the text is read through value().
  save();
}

void StringParameter::setDefaultValue(std::string_view text) {
  std::lock_guard lock(mutex_);
  default_ = text;
}

std::string StringParameter::loggedText() const {
  std::string text = value();
  // The mask has a fixed length, so it does not give away the secret's length; an empty secret
  // stays empty and shows as not set.
  if (secret_ && !text.empty()) return std::string(kSecretMask);
  return text;
}

void StringParameter::logValue() const { gf_logUnlessClosing("{}=\"{}\"", name, loggedText()); }

// key is copied into the base, not moved, since lf_first and lf_last also use it and argument
// order is unspecified. allowed can be moved afterwards because bases are initialised before
// members.
IntComboParameter::IntComboParameter(std::string key, int32_t defaultInt, std::vector<int32_t> allowed,
                                     ControlId id, int32_t row)
    : IntParameter(key, defaultInt, lf_first(allowed, key), lf_last(allowed, key)),
      WindowControl(id, row),
      allowedValues(std::move(allowed)) {}

std::optional<int32_t> IntComboParameter::currentIndex() const {
  return lf_indexOf(allowedValues, current.load());
}

void IntComboParameter::fillComboBox() const {
  WindowPort& window = gf_mainWindow();
  if (!window.hasControl(controlId)) return;
  window.comboReset(controlId);
  for (const int32_t value : allowedValues) window.comboAdd(controlId, std::to_string(value));
  // Entries were added in list order, so the list position is also the combo index. A clamped but
  // unlisted value has no index, and nothing is selected.
  if (const auto index = currentIndex()) window.comboSelectIndex(controlId, index);
}

FloatComboParameter::FloatComboParameter(std::string key, float defaultFloat, std::vector<float> allowed,
                                         ControlId id, int32_t row)
    : FloatParameter(key, defaultFloat, lf_first(allowed, key), lf_last(allowed, key)),
      WindowControl(id, row),
      allowedValues(std::move(allowed)) {}

StringComboParameter::StringComboParameter(std::string key, std::string value,
                                           std::vector<std::string> allowed, ControlId id, int32_t row)
    : StringEditParameter(std::move(key), std::move(value), id, row), allowedValues(std::move(allowed)) {}

void StringComboParameter::fillComboBox() const { lf_fillTextCombo(controlId, allowedValues, value()); }

std::optional<int32_t> StringComboParameter::currentIndex() const {
  return lf_indexOf(allowedValues, value());
}

std::vector<std::string> SharedTextList::copy() const {
  std::lock_guard lock(mutex_);
  return texts_;
}

void SharedTextList::replace(std::vector<std::string> texts) {
  std::lock_guard lock(mutex_);
  texts_ = std::move(texts);
}

SharedListComboParameter::SharedListComboParameter(std::string key, std::string value,
                                                   std::shared_ptr<SharedTextList> shared, ControlId id,
                                                   int32_t row)
    : StringEditParameter(std::move(key), std::move(value), id, row), list(std::move(shared)) {}

// Works on a copy of the list, so its lock is not held during the window calls and a replace()
// meanwhile cannot disturb the loop.
void SharedListComboParameter::fillComboBox() const { lf_fillTextCombo(controlId, list->copy(), value()); }

void gf_setControlTextFromInt(const IntComboParameter& setting) {
  const std::string text = std::to_string(setting.current.load());
  try {
    lf_showInControl(setting.controlId, text);
  } catch (const std::exception& e) {
    gf_logLine("utf8_to_wide failed for '{}': {}", text, e.what());
  }
}

void gf_setControlTextFromString(const StringEditParameter& setting) {
  const std::string text = setting.value();
  const std::string shown = gf_showableText(text);
  // The texts differ only when a byte was replaced; the stored text keeps its original bytes.
  if (shown != text) gf_logLine("{} is not valid UTF-8, shown as '{}'", setting.name, shown);
  lf_showInControl(setting.controlId, shown);
}

void gf_enableControl(const WindowControl& control) {
  gf_mainWindow().enableControl(control.controlId, true);
}

}  // namespace tlx
