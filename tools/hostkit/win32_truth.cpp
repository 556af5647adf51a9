/*
 * Asks Windows for locale texts, names, units and the time zone, and puts the text answers into
 * fixed buffers owned by the caller. CaseText picks the query for a check case; locale texts go
 * through LocaleText, which ends in Measured or, on failure, in Nil.
 */
#include "tools/hostkit/win32_truth.h"

#include <windows.h>

#include "tools/hostkit/check_cases.h"

namespace hostkit {
namespace win32 {
namespace {

void Nil(Text* text) {
  text->present = false;
  text->length = 0;
}

// Counts up to the first NUL or the end of the array, whichever comes first.
void Measured(Text* text) {
  text->present = true;
  text->length = 0;
  while (text->length < static_cast<int>(sizeof text->bytes) &&
         text->bytes[text->length] != '\0') {
    ++text->length;
  }
}

void LocaleText(uint32_t locale, uint32_t item, int capacity, Text* text) {
  for (char& byte : text->bytes) byte = '\0';
  if (GetLocaleInfoA(locale, item, text->bytes, capacity) <= 0)
    return Nil(text);
  Measured(text);
}

}  // namespace

void Item(uint32_t item, int capacity, Text* text) {
  LocaleText(LOCALE_USER_DEFAULT, item, capacity, text);
}

long ItemLength(uint32_t item) {
  const int size = GetLocaleInfoA(LOCALE_USER_DEFAULT, item, nullptr, 0);
  // The size includes the terminator, so an empty text gives 0, distinct from the -1 of a failure.
  return size > 0 ? size - 1 : -1;
}

void Currency(Text* text) {
  Text code;
  Item(LOCALE_SCURRENCY, kShort, text);
  Item(LOCALE_ICURRENCY, kShort, &code);
  if (!text->present || !code.present) return Nil(text);
  const int length = text->length;
  // '2' puts the space after the symbol and '3' before it: "kr" becomes "kr " or " kr", of length
  // 3. Any other code leaves the symbol as it is.
  if (code.bytes[0] == '2') {
    text->bytes[length] = ' ';
  } else if (code.bytes[0] == '3') {
    // Runs from the end down, so that no byte is overwritten before it has been moved.
    for (int i = length; i > 0; --i) text->bytes[i] = text->bytes[i - 1];
    text->bytes[0] = ' ';
  } else {
    return;
  }
  text->length = length + 1;
}

bool Metric() {
  uint32_t locale = GetUserDefaultLCID();
  if (!locale) locale = GetSystemDefaultLCID();
  Text measure;
  // Room for one digit and its terminator; '0' stands for metric.
  LocaleText(locale, LOCALE_IMEASURE, 2, &measure);
  return measure.present && measure.bytes[0] == '0';
}

// UTC = local time + bias: the offset east of Greenwich is minus the bias
// in force, in seconds.
void Zone(HostInteger* delta, bool* daylight) {
  TIME_ZONE_INFORMATION zone = {};
  const DWORD state = GetTimeZoneInformation(&zone);
  // In minutes. With a Bias of -60 and a DaylightBias of -60 in force, the sum is -120 and the
  // offset 7200 seconds. A zone without daylight time adds neither extra bias.
  long bias = zone.Bias;
  if (state == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
  if (state == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
  *delta =
      static_cast<HostInteger>(state == TIME_ZONE_ID_INVALID ? 0 : -60 * bias);
  *daylight = state == TIME_ZONE_ID_DAYLIGHT && zone.DaylightBias != 0;
}

// The computer name's size comes back without its terminator, the user
// name's with it.
void ComputerName(Text* text) {
  for (char& byte : text->bytes) byte = '\0';
  // Goes in as the buffer's room and comes back as the name's length.
  DWORD size = kName;
  if (!GetComputerNameA(text->bytes, &size)) return Nil(text);
  text->present = true;
  text->length = static_cast<int>(size);
}

void UserName(Text* text) {
  for (char& byte : text->bytes) byte = '\0';
  DWORD size = kName;
  // A size of 0 is refused because the subtraction below would wrap.
  if (!GetUserNameA(text->bytes, &size) || size == 0) return Nil(text);
  text->present = true;
  text->length = static_cast<int>(size - 1);
}

bool CaseText(const MethodCase& kase, Text* text) {
  switch (kase.expected) {
    case Expected::kItem:
      Item(kase.item, kase.capacity, text);
      return true;
    case Expected::kCurrency:
      Currency(text);
      return true;
    case Expected::kComputerName:
      ComputerName(text);
      return true;
    case Expected::kUserName:
      UserName(text);
      return true;
    default:
      // The text is left untouched here, so the caller must not read it after false.
      return false;
  }
}

}  // namespace win32
}  // namespace hostkit
