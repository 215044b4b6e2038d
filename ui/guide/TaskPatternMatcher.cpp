/*
 * Sets find, match, gmatch and gsub on a string table as closures that match Lua patterns while
 * counting their work. Each call builds a MatchState over its subject and pattern. Match walks the
 * pattern one element at a time: SingleMatch, ClassEnd and the class helpers decide single
 * characters, while the capture and expand helpers recurse wherever backtracking may be needed.
 * Every unit of work passes through Step, which raises a Lua error once the call's budget is spent
 * and calls the task's clock check now and then. The budget is a base taken from Limits plus a
 * share for each subject byte. Install needs the target table on top of the stack and binds the
 * Limits pointer to each function, so that pointer must stay valid for as long as the functions
 * can be called.
 */
#include "ui/guide/TaskPatternMatcher.h"

#include <lua.hpp>

#include <cctype>
#include <cstddef>
#include <cstring>

// The matcher follows Lua's own, step for step, so a task's patterns mean here what they mean in Lua; it
// differs only in counting its work. Errors leave by longjmp (luaL_error): nothing below keeps an object with
// a destructor alive across a call that can raise one.

namespace
{
using Limits = TaskPatternMatcher::Limits;

constexpr int kMaxCaptures = 32; // as many as Lua's own library allows
// These markers are stored in a capture's len. The first marks a capture opened but not yet
// closed; the second marks a position capture "()", which yields an index instead of text.
constexpr int kCapUnfinished = -1;
constexpr int kCapPosition = -2;
// This is the recursion allowance for one call. Match takes one unit on entry and raises "pattern
// too complex" when it runs out.
constexpr int kMaxDepth = 200;
constexpr char kEscape = '%';
// A pattern containing any of these characters makes find use the matcher instead of a plain
// search.
constexpr const char* kSpecials = "^$*+?.([%-";
// How many steps pass between two looks at the task's clock.
constexpr long kTimeCheckSteps = 1 << 14;
// What a call may cost grows with its subject by this many steps a byte: a pattern that looks at each place a
// few times (a search, a one-character gsub, a capture of words) fits whatever the subject's size, while one
// that backtracks over the rest of the subject from each place costs the subject's length a byte and is refused.
constexpr long kStepsPerSubjectByte = 16;

// Holds the state of one call: the subject's bounds, the pattern's end, the work count and its
// ceiling, the remaining recursion depth, and the captures opened so far (level of them).
struct MatchState
{
    const char* srcInit;
    const char* srcEnd;
    const char* patEnd;
    lua_State* L;
    const Limits* limits;
    long steps;
    long maxSteps;
    int depth;
    int level;
    struct
    {
        const char* init;
        std::ptrdiff_t len;
    } capture[kMaxCaptures];
};

unsigned char Byte(char c)
{
    return static_cast<unsigned char>(c);
}

// Adds count units of work and raises an error past the ceiling. The clock check runs when the
// count crosses a multiple of kTimeCheckSteps, because only then are the low bits after the
// addition below count. With count 1 that happens at 16384, 32768 and so on.
void Step(MatchState* ms, long count = 1)
{
    ms->steps += count;
    if (ms->steps > ms->maxSteps)
        luaL_error(ms->L, "pattern too costly for a subject of %d bytes", static_cast<int>(ms->srcEnd - ms->srcInit));
    if ((ms->steps & (kTimeCheckSteps - 1)) < count && ms->limits->checkTime)
        ms->limits->checkTime(ms->L);
}

void InitState(MatchState* ms, lua_State* L, const Limits* limits, const char* s, std::size_t ls, const char* p,
               std::size_t lp)
{
    ms->L = L;
    ms->limits = limits;
    ms->steps = 0;
    // For example, with a base of 1000 steps and a 100-byte subject, the call may spend 1000 +
    // 16*100 = 2600 steps.
    ms->maxSteps = limits->maxSteps + kStepsPerSubjectByte * static_cast<long>(ls);
    ms->depth = kMaxDepth;
    ms->level = 0;
    ms->srcInit = s;
    ms->srcEnd = s + ls;
    ms->patEnd = p + lp;
}

// The Limits pointer is kept as a light-userdata upvalue. It is upvalue 1 of find, match and gsub,
// and gmatch's iterator keeps it in the same slot.
const Limits* LimitsOf(lua_State* L, int upvalue)
{
    return static_cast<const Limits*>(lua_touserdata(L, lua_upvalueindex(upvalue)));
}

// l arrives as the digit character, so '1' maps to slot 0. A capture that is still open, or one
// beyond those opened, cannot be referred back to.
int CheckCapture(MatchState* ms, int l)
{
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == kCapUnfinished)
        return luaL_error(ms->L, "invalid capture index %%%d", l + 1);
    return l;
}

// A ')' closes the innermost capture that is still open. If no capture is open, the ')' is
// unmatched and raises an error.
int CaptureToClose(MatchState* ms)
{
    for (int level = ms->level - 1; level >= 0; --level)
        if (ms->capture[level].len == kCapUnfinished)
            return level;
    return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the pattern position just past one single-character class: past %x, past a whole [...]
// set, or past one plain character. Inside a set, a ']' placed right after '[' or '[^' counts as a
// member, because the loop consumes a character before it checks for ']'.
const char* ClassEnd(MatchState* ms, const char* p)
{
    switch (*p++)
    {
    case kEscape:
        if (p == ms->patEnd)
            luaL_error(ms->L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^')
            ++p;
        do
        {
            if (p == ms->patEnd)
                luaL_error(ms->L, "malformed pattern (missing ']')");
            if (*(p++) == kEscape && p < ms->patEnd)
                ++p;
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

// The letter classes map to the C ctype functions, and an upper-case class letter negates its
// class, so %D matches any non-digit. Any other character after % matches itself, so %. matches a
// dot.
bool MatchClass(int c, int cl)
{
    bool res;
    switch (std::tolower(cl))
    {
    case 'a':
        res = std::isalpha(c);
        break;
    case 'c':
        res = std::iscntrl(c);
        break;
    case 'd':
        res = std::isdigit(c);
        break;
    case 'g':
        res = std::isgraph(c);
        break;
    case 'l':
        res = std::islower(c);
        break;
    case 'p':
        res = std::ispunct(c);
        break;
    case 's':
        res = std::isspace(c);
        break;
    case 'u':
        res = std::isupper(c);
        break;
    case 'w':
        res = std::isalnum(c);
        break;
    case 'x':
        res = std::isxdigit(c);
        break;
    case 'z':
        res = c == 0;
        break;
    default:
        return cl == c;
    }
    return std::islower(cl) ? res : !res;
}

// p points at the '[' and ec at the closing ']'. A range such as a-z counts only when a character
// follows the '-' before ec, so in [a-] both a and '-' are plain members. sig flips the answer for
// a set that starts with '^'.
bool MatchBracketClass(int c, const char* p, const char* ec)
{
    bool sig = true;
    if (*(p + 1) == '^')
    {
        sig = false;
        ++p;
    }
    while (++p < ec)
    {
        if (*p == kEscape)
        {
            ++p;
            if (MatchClass(c, Byte(*p)))
                return sig;
        }
        else if (*(p + 1) == '-' && p + 2 < ec)
        {
            p += 2;
            if (Byte(*(p - 2)) <= c && c <= Byte(*p))
                return sig;
        }
        else if (Byte(*p) == c)
            return sig;
    }
    return !sig;
}

// Costs one step for each character tested, which is what bounds the expansion loops. Nothing
// matches past the end of the subject. ep points just past the class, so ep - 1 is the set's ']'.
bool SingleMatch(MatchState* ms, const char* s, const char* p, const char* ep)
{
    Step(ms);
    if (s >= ms->srcEnd)
        return false;
    const int c = Byte(*s);
    switch (*p)
    {
    case '.':
        return true;
    case kEscape:
        return MatchClass(c, Byte(*(p + 1)));
    case '[':
        return MatchBracketClass(c, p, ep - 1);
    default:
        return Byte(*p) == c;
    }
}

const char* Match(MatchState* ms, const char* s, const char* p);

// %bxy: starting from an x at s, finds the y that brings the nesting back to zero. For example,
// %b() over "(a(b))c" ends just after the second ')'. Each character scanned costs one step.
const char* MatchBalance(MatchState* ms, const char* s, const char* p)
{
    if (p >= ms->patEnd - 1)
        luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
    if (*s != *p) // the subject ends in a zero byte, as Lua's strings do
        return nullptr;
    const char open = *p;
    const char close = *(p + 1);
    int depth = 1;
    while (++s < ms->srcEnd)
    {
        Step(ms);
        if (*s == close)
        {
            if (--depth == 0)
                return s + 1;
        }
        else if (*s == open)
            ++depth;
    }
    return nullptr;
}

// Greedy repetition: it first counts how far the class reaches, then backs off one character at a
// time until the rest of the pattern matches. Over n characters that can mean n+1 calls to Match,
// and each of them pays its own steps.
const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    std::ptrdiff_t i = 0;
    while (SingleMatch(ms, s + i, p, ep))
        ++i;
    // Every length is tried with the rest of the pattern, the longest first.
    while (i >= 0)
    {
        if (const char* res = Match(ms, s + i, ep + 1))
            return res;
        --i;
    }
    return nullptr;
}

// Lazy repetition for '-': it tries the rest of the pattern first and takes one more character
// only when that fails.
const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    for (;;)
    {
        if (const char* res = Match(ms, s, ep + 1))
            return res;
        if (!SingleMatch(ms, s, p, ep))
            return nullptr;
        ++s;
    }
}

// Opens capture number level, with what as its length marker, and matches the rest of the pattern.
// On failure the level is given back, so the caller's next alternative starts with the same
// captures.
const char* StartCapture(MatchState* ms, const char* s, const char* p, int what)
{
    const int level = ms->level;
    if (level >= kMaxCaptures)
        luaL_error(ms->L, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* res = Match(ms, s, p);
    if (res == nullptr)
        ms->level--;
    return res;
}

// Closes the innermost open capture at s. If the rest of the pattern then fails, the capture is
// marked open again so that backtracking can close it at another place.
const char* EndCapture(MatchState* ms, const char* s, const char* p)
{
    const int l = CaptureToClose(ms);
    ms->capture[l].len = s - ms->capture[l].init;
    const char* res = Match(ms, s, p);
    if (res == nullptr)
        ms->capture[l].len = kCapUnfinished;
    return res;
}

// A back-reference %1 to %9: the captured text must appear again at s. The comparison costs its
// length plus one steps.
const char* MatchCapture(MatchState* ms, const char* s, int l)
{
    l = CheckCapture(ms, l);
    const auto len = static_cast<std::size_t>(ms->capture[l].len);
    Step(ms, static_cast<long>(len) + 1);
    if (static_cast<std::size_t>(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0)
        return s + len;
    return nullptr;
}

// One element of the pattern at p against the subject at s; the element's successors follow by a jump back
// to the top (a tail call) or, where the matcher must come back to try another way, by recursion.
const char* Match(MatchState* ms, const char* s, const char* p)
{
    // Each nested call uses one unit of depth and gives it back at the end, so recursion over long
    // subjects or patterns stops at kMaxDepth levels with an error.
    if (ms->depth-- == 0)
        luaL_error(ms->L, "pattern too complex");
    Step(ms);
    while (p != ms->patEnd && s != nullptr)
    {
        switch (*p)
        {
        case '(':
            // "()" is a position capture. The rest of the pattern is matched inside StartCapture,
            // so this loop ends with that result.
            s = *(p + 1) == ')' ? StartCapture(ms, s, p + 2, kCapPosition) : StartCapture(ms, s, p + 1, kCapUnfinished);
            p = ms->patEnd;
            continue;
        case ')':
            s = EndCapture(ms, s, p + 1);
            p = ms->patEnd;
            continue;
        case '$':
            // '$' anchors the match only when it is the pattern's last character; anywhere else it
            // is a plain character.
            if (p + 1 == ms->patEnd)
            {
                s = s == ms->srcEnd ? s : nullptr;
                p = ms->patEnd;
                continue;
            }
            break;
        case kEscape:
            if (*(p + 1) == 'b')
            {
                // %bxy uses four pattern characters.
                s = MatchBalance(ms, s, p + 2);
                p += 4;
                continue;
            }
            if (*(p + 1) == 'f')
            {
                p += 2;
                if (*p != '[')
                    luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                const char* ep = ClassEnd(ms, p);
                // Frontier %f[set]: it matches the empty place where the previous character is not
                // in the set and the current one is. The subject's start and end count as a zero
                // byte, so %f[%a] matches just before the w of " word".
                const char previous = s == ms->srcInit ? '\0' : *(s - 1);
                const char current = s < ms->srcEnd ? *s : '\0';
                if (!MatchBracketClass(Byte(previous), p, ep - 1) && MatchBracketClass(Byte(current), p, ep - 1))
                    p = ep;
                else
                    s = nullptr;
                continue;
            }
            // %1 to %9 refer back to a capture; the digit's character code is passed to
            // MatchCapture.
            if (std::isdigit(Byte(*(p + 1))))
            {
                s = MatchCapture(ms, s, Byte(*(p + 1)));
                p += 2;
                continue;
            }
            break;
        default:
            break;
        }
        // A single-character class, perhaps with a quantifier.
        const char* ep = ClassEnd(ms, p);
        if (!SingleMatch(ms, s, p, ep))
        {
            // The class failed here. With '*', '?' or '-' it may match nothing, so matching goes
            // on after the quantifier; otherwise this path fails.
            if (*ep == '*' || *ep == '?' || *ep == '-')
                p = ep + 1; // the class may match nothing
            else
                s = nullptr;
            continue;
        }
        switch (*ep)
        {
        case '?':
            // '?' first tries the rest with the character taken, then without it.
            if (const char* res = Match(ms, s + 1, ep + 1))
            {
                s = res;
                p = ms->patEnd;
            }
            else
                p = ep + 1;
            break;
        case '+':
            // '+' has already matched one character, so the greedy run starts after it.
            s = MaxExpand(ms, s + 1, p, ep);
            p = ms->patEnd;
            break;
        case '*':
            s = MaxExpand(ms, s, p, ep);
            p = ms->patEnd;
            break;
        case '-':
            s = MinExpand(ms, s, p, ep);
            p = ms->patEnd;
            break;
        default:
            ++s;
            p = ep;
            break;
        }
    }
    ms->depth++;
    return s;
}

// Pushes capture i; when there are no captures at all, it pushes the whole match s..e as capture
// 0. A position capture gives a 1-based index.
void PushOneCapture(MatchState* ms, int i, const char* s, const char* e)
{
    if (i >= ms->level)
    {
        if (i != 0)
            luaL_error(ms->L, "invalid capture index");
        lua_pushlstring(ms->L, s, static_cast<std::size_t>(e - s));
        return;
    }
    const std::ptrdiff_t l = ms->capture[i].len;
    if (l == kCapUnfinished)
        luaL_error(ms->L, "unfinished capture");
    if (l == kCapPosition)
        lua_pushinteger(ms->L, ms->capture[i].init - ms->srcInit + 1);
    else
        lua_pushlstring(ms->L, ms->capture[i].init, static_cast<std::size_t>(l));
}

int PushCaptures(MatchState* ms, const char* s, const char* e)
{
    // A successful match without captures yields the whole match. find passes s as null, so in
    // that case it pushes no extra values.
    const int levels = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->L, levels, "too many captures");
    for (int i = 0; i < levels; ++i)
        PushOneCapture(ms, i, s, e);
    return levels;
}

// The pattern may hold zero bytes, so it is scanned in zero-terminated pieces up to length l. The
// zero that Lua places after every string ends the last piece.
bool NoSpecials(const char* p, std::size_t l)
{
    std::size_t upto = 0;
    do
    {
        if (std::strpbrk(p + upto, kSpecials))
            return false;
        upto += std::strlen(p + upto) + 1; // a pattern may hold zeros
    } while (upto <= l);
    return true;
}

// Turns a negative position into one counted from the end. With length 5, -1 gives 5 and -5 gives
// 1; anything before the start gives 0.
std::size_t RelativePosition(lua_Integer pos, std::size_t len)
{
    if (pos >= 0)
        return static_cast<std::size_t>(pos);
    if (0u - static_cast<std::size_t>(pos) > len)
        return 0;
    return len - static_cast<std::size_t>(-pos) + 1;
}

int FindAux(lua_State* L, bool find)
{
    const Limits* limits = LimitsOf(L, 1);
    std::size_t ls = 0;
    std::size_t lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    // init is 1-based. Any value above ls+1 cannot match, while ls+1 itself still allows an empty
    // match at the very end.
    std::size_t init = RelativePosition(luaL_optinteger(L, 3, 1), ls);
    if (init < 1)
        init = 1;
    else if (init > ls + 1)
    {
        lua_pushnil(L);
        return 1;
    }
    if (find && (lua_toboolean(L, 4) || NoSpecials(p, lp)))
    {
        // A plain search takes time in proportion to the subject and the needle together (the C library's
        // search does not backtrack), so it needs no budget: the task's clock is looked at after it.
        const char* found =
            lp == 0 ? s + init - 1 : static_cast<const char*>(memmem(s + init - 1, ls - init + 1, p, lp));
        if (limits->checkTime)
            limits->checkTime(L);
        if (found)
        {
            lua_pushinteger(L, found - s + 1);
            // find returns the start and end as 1-based inclusive positions, so a 3-byte needle at
            // offset 4 gives 5 and 7.
            lua_pushinteger(L, static_cast<lua_Integer>(found - s + lp));
            return 2;
        }
        lua_pushnil(L);
        return 1;
    }
    // A leading '^' anchors the search, so only the starting position is tried.
    const bool anchor = *p == '^';
    if (anchor)
    {
        ++p;
        --lp;
    }
    MatchState ms;
    InitState(&ms, L, limits, s, ls, p, lp);
    const char* s1 = s + init - 1;
    // Each start position gets a fresh capture count, and the loop tries starts up to and
    // including the subject's end, where an empty match is still possible. All starts share one
    // MatchState, so the budget covers the whole search rather than each start.
    do
    {
        ms.level = 0;
        if (const char* res = Match(&ms, s1, p))
        {
            if (find)
            {
                lua_pushinteger(L, s1 - s + 1);
                lua_pushinteger(L, res - s);
                // find pushes any captures after its two positions, or nothing more when the
                // pattern has none.
                return PushCaptures(&ms, nullptr, nullptr) + 2;
            }
            return PushCaptures(&ms, s1, res);
        }
    } while (s1++ < ms.srcEnd && !anchor);
    lua_pushnil(L);
    return 1;
}

int Find(lua_State* L)
{
    return FindAux(L, true);
}

int MatchFunction(lua_State* L)
{
    return FindAux(L, false);
}

// Upvalues: the limits, the subject, the pattern, the position to go on from.
int GmatchNext(lua_State* L)
{
    std::size_t ls = 0;
    std::size_t lp = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(2), &ls);
    const char* p = lua_tolstring(L, lua_upvalueindex(3), &lp);
    MatchState ms;
    InitState(&ms, L, LimitsOf(L, 1), s, ls, p, lp);
    // The iterator rebuilds its MatchState on every call, so each call to it gets a fresh budget.
    // The position to resume from is kept in upvalue 4 as a 0-based offset.
    for (const char* src = s + static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(4))); src <= ms.srcEnd; ++src)
    {
        ms.level = 0;
        if (const char* e = Match(&ms, src, p))
        {
            lua_Integer next = e - s;
            if (e == src)
                ++next; // an empty match: on by one at least
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(4));
            return PushCaptures(&ms, src, e);
        }
    }
    return 0;
}

int Gmatch(lua_State* L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    // Leaves only the subject and the pattern on the stack, puts the Limits below them and adds a
    // start offset of 0. This gives the iterator its four upvalues in the order GmatchNext reads
    // them.
    lua_settop(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, GmatchNext, 4);
    return 1;
}

// Copies the replacement string, expanding %0 to the whole match, %1 to %9 to the captures, and %%
// to a single %. Any other character after % raises an error, and each character copied costs a
// step.
void AddReplacementText(MatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    std::size_t l = 0;
    const char* news = lua_tolstring(ms->L, 3, &l);
    for (std::size_t i = 0; i < l; ++i)
    {
        Step(ms);
        if (news[i] != kEscape)
        {
            luaL_addchar(b, news[i]);
            continue;
        }
        ++i;
        if (!std::isdigit(Byte(news[i])))
        {
            if (news[i] != kEscape)
                luaL_error(ms->L, "invalid use of '%c' in replacement string", kEscape);
            luaL_addchar(b, news[i]);
        }
        else if (news[i] == '0')
            luaL_addlstring(b, s, static_cast<std::size_t>(e - s));
        else
        {
            PushOneCapture(ms, news[i] - '1', s, e);
            luaL_addvalue(b);
        }
    }
}

// A function replacement receives the captures as arguments, while a table is indexed by the first
// capture, or by the whole match when there are none. A false or nil result keeps the matched text
// unchanged.
void AddValue(MatchState* ms, luaL_Buffer* b, const char* s, const char* e, int tr)
{
    lua_State* L = ms->L;
    switch (tr)
    {
    case LUA_TFUNCTION:
    {
        lua_pushvalue(L, 3);
        const int n = PushCaptures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        PushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default:
        AddReplacementText(ms, b, s, e);
        return;
    }
    if (!lua_toboolean(L, -1))
    {
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<std::size_t>(e - s)); // keep the original text
    }
    else if (!lua_isstring(L, -1))
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    luaL_addvalue(b);
}

int Gsub(lua_State* L)
{
    const Limits* limits = LimitsOf(L, 1);
    std::size_t srcl = 0;
    std::size_t lp = 0;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checklstring(L, 2, &lp);
    const int tr = lua_type(L, 3);
    // The default limit, srcl+1, equals the number of places a match can start, so it never cuts
    // the replacements short.
    const auto maxReplacements = static_cast<std::size_t>(luaL_optinteger(L, 4, static_cast<lua_Integer>(srcl + 1)));
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    const bool anchor = *p == '^';
    if (anchor)
    {
        ++p;
        --lp;
    }
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    MatchState ms;
    InitState(&ms, L, limits, src, srcl, p, lp);
    std::size_t n = 0;
    while (n < maxReplacements)
    {
        ms.level = 0;
        const char* e = Match(&ms, src, p);
        if (e)
        {
            ++n;
            AddValue(&ms, &b, src, e, tr);
        }
        // After a non-empty match the search resumes at its end. After an empty match or no match,
        // one subject character is copied so the next try starts further on. For example,
        // gsub("ab", "x*", "-") gives "-a-b-" with 3 replacements.
        if (e && e > src)
            src = e;
        else if (src < ms.srcEnd)
            luaL_addchar(&b, *src++);
        else
            break;
        // An anchored gsub makes at most one try, at the start of the subject.
        if (anchor)
            break;
    }
    luaL_addlstring(&b, src, static_cast<std::size_t>(ms.srcEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, static_cast<lua_Integer>(n));
    // The clock is checked once more after the whole call.
    if (limits->checkTime)
        limits->checkTime(L);
    return 2;
}
} // namespace

// Each function gets its own closure over the same Limits pointer, and the table stays on the
// stack for the caller.
void TaskPatternMatcher::Install(lua_State* L, const Limits* limits)
{
    const struct
    {
        const char* name;
        lua_CFunction function;
    } functions[] = {{"find", Find}, {"match", MatchFunction}, {"gmatch", Gmatch}, {"gsub", Gsub}};
    for (const auto& f : functions)
    {
        lua_pushlightuserdata(L, const_cast<Limits*>(limits));
        lua_pushcclosure(L, f.function, 1);
        lua_setfield(L, -2, f.name);
    }
}
