#include "fuzz/reference_number.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vx {

namespace {

// A non-negative whole number of any size, least significant limb first.
struct Big {
  // The top limb is not 0 between calls, and zero is the empty vector: compare goes by limb count
  // first and bitLength by the top limb.
  std::vector<uint32_t> limbs;

  explicit Big(uint64_t v) {
    while (v) {
      limbs.push_back(static_cast<uint32_t>(v));
      v >>= 32;
    }
  }
  void trim() {
    while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  }
  void multiply(uint32_t factor) {
    uint64_t carry = 0;
    for (uint32_t& limb : limbs) {
      uint64_t product = static_cast<uint64_t>(limb) * factor + carry;
      limb = static_cast<uint32_t>(product);
      carry = product >> 32;
    }
    if (carry) limbs.push_back(static_cast<uint32_t>(carry));
  }
  Big shifted(int bits) const {
    Big out(0);
    out.limbs.assign(bits / 32, 0);
    uint32_t carry = 0;
    int part = bits % 32;
    for (uint32_t limb : limbs) {
      // A shift right by 32 would be undefined, so whole-limb shifts copy the limb unchanged.
      out.limbs.push_back(part ? (limb << part) | carry : limb);
      carry = part ? limb >> (32 - part) : 0;
    }
    if (carry) out.limbs.push_back(carry);
    out.trim();
    return out;
  }
  int bitLength() const {
    if (limbs.empty()) return 0;
    return static_cast<int>(32 * (limbs.size() - 1)) + 32 - __builtin_clz(limbs.back());
  }
  void subtract(const Big& other) {  // other <= *this
    int64_t borrow = 0;
    for (size_t i = 0; i < limbs.size(); ++i) {
      int64_t d = static_cast<int64_t>(limbs[i]) - borrow -
                  (i < other.limbs.size() ? static_cast<int64_t>(other.limbs[i]) : 0);
      // A negative difference borrows 2^32 from the next limb: 0 - 1 stores 4294967295 and leaves
      // a borrow of 1.
      borrow = d < 0;
      limbs[i] = static_cast<uint32_t>(d + (borrow << 32));
    }
    trim();
  }
};

int compare(const Big& a, const Big& b) {
  if (a.limbs.size() != b.limbs.size()) return a.limbs.size() < b.limbs.size() ? -1 : 1;
  for (size_t i = a.limbs.size(); i-- > 0;) {
    if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
  }
  return 0;
}

// floor(a / b) for a quotient below 2^31; `a` is left holding the remainder.
uint32_t divide(Big& a, const Big& b) {
  uint32_t q = 0;
  for (int bit = 31; bit-- > 0;) {
    Big t = b.shifted(bit);
    if (compare(a, t) >= 0) {
      a.subtract(t);
      q |= 1u << bit;
    }
  }
  return q;
}

// The Number nearest to num / den, ties to even.
ReferenceNumber nearest(const Big& num, const Big& den) {
  constexpr int kSubnormalScale = 149;  // the smallest Number is 2^-149
  // The bit lengths put the first quotient between 2^22 and 2^24. For 1/10 the scale starts at 26
  // and gives 6710886, below 2^23, so the loop moves to 27 and gets 13421772, remainder 8.
  int scale = 23 - (num.bitLength() - den.bitLength());
  uint32_t q;
  Big remainder(0), divisor(0);
  for (;;) {
    // With the scale held at 149, a subnormal keeps a quotient below 2^23 and fewer significant
    // bits.
    scale = std::min(scale, kSubnormalScale);
    remainder = num.shifted(std::max(scale, 0));
    divisor = den.shifted(std::max(-scale, 0));
    q = divide(remainder, divisor);
    if (q >= (1u << 24)) {
      --scale;
    } else if (q < (1u << 23) && scale < kSubnormalScale) {
      ++scale;
    } else {
      break;
    }
  }
  // For 1/10, 16 against 10 is over half, so the quotient becomes 13421773.
  int half = compare(remainder.shifted(1), divisor);
  if (half > 0 || (half == 0 && (q & 1))) {
    if (++q == (1u << 24)) {
      q = 1u << 23;
      --scale;
    }
  }
  // Tested after rounding, so a value that rounds up to 2^128 is an overflow too.
  if (23 - scale > 127) return {true, 0};
  return {false, std::ldexp(static_cast<float>(q), -scale)};
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<ReferenceNumber> referenceDecimal(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  uint64_t mantissa = 0;
  int digits = 0, fractionDigits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (isDigit(s[i])) {
      // Values below 10^18 fit 64 bits. Leading zeros count as digits here.
      if (++digits > 18) return std::nullopt;
      mantissa = mantissa * 10 + static_cast<uint64_t>(s[i] - '0');
      fractionDigits += point;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  int exponent = 0;
  bool hasExponent = i < s.size() && std::string_view("EeDd").find(s[i]) != std::string_view::npos;
  if (hasExponent) {
    ++i;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
    if (i == s.size() || !isDigit(s[i])) return std::nullopt;
    for (; i < s.size() && isDigit(s[i]); ++i) {
      exponent = exponent * 10 + (s[i] - '0');
      // Stopping here also keeps a long exponent from overflowing the int.
      if (exponent > 324) return std::nullopt;
    }
    if (negativeExponent) exponent = -exponent;
  }
  // 1.5E3 gives mantissa 15, one fraction digit and exponent 3: 15 times 10^2.
  int effective = exponent - fractionDigits;
  if (hasExponent && (effective < -306 || effective > 306)) return std::nullopt;
  // Placed after the range check, so 0E310 still gives nothing; -0 becomes plain zero.
  if (mantissa == 0) return ReferenceNumber{};

  Big num(mantissa), den(1);
  for (int k = 0; k < std::abs(effective); ++k) (effective > 0 ? num : den).multiply(10);
  ReferenceNumber result = nearest(num, den);
  if (negative && result.value != 0) result.value = -result.value;
  return result;
}

}  // namespace vx
