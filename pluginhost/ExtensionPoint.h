#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>
#include <wx/string.h>

#include "platform/LuaText.h"
#include "platform/luabind/luabind.hpp"
#include "pluginhost/LuaInterpreter.h"
#include "pluginhost/PluginsRegistry.h"

// What became of a firing that reads answers.
enum class EFireOutcome
{
    Answered,  // an answer ended the firing (the first true, the first one's answer, ...)
    Declined,  // no extension, or none gave an answer that ends the firing
    Failed     // an extension failed; its error was logged
};

// How a firing walks the extensions under its point.
enum class EFireMode
{
    CallAll,                   // every extension, until one fails
    StopAtFirstTrue,           // until one answers true (boolean answers)
    FirstOnly,                 // only the first extension is asked
    StopAtFirstNonEmptyString  // until one answers a non-empty string (string answers)
};

// Fires an extension point: for each extension under it, in registration
// order, calls a method of the extension's Lua table with the site's
// arguments. Every call from the core into plugins goes through here.
//
// Arguments reach Lua as follows: wxString as the locale's bytes through the
// one lossless conversion (CLuaText::ToLua; a site hands a file path over as
// the file system's bytes, CLuaText::PathToLua, in a std::string),
// std::string and char strings as their bytes, numbers,
// booleans, and pointers to objects of registered classes as non-owning
// references (null as nil). A Live argument is read again before each
// extension, so each one sees what the earlier ones left.
//
// Answers are read by kind: a boolean must be a Lua boolean, a string a Lua
// string (a number is refused), a number any value Lua converts to one (a
// numeric string too), truncated where the site wants an integer.
//
// The first failing extension (its script missing or failing, its table or
// method missing, a Lua error in the method, an answer of the wrong kind)
// has its error logged and ends the firing; the Lua stack is always left as
// it was found. An extension the call budget ended for overrunning its own
// clock has its error logged too, but the firing goes on with the
// extensions after it: the fault was its own. Sites nest freely: a method
// may cause further firings.
class CExtensionPoint
{
public:
    using ErrorSink = CLuaInterpreter::ErrorSink;

    // What a site reads from each extension it calls.
    enum class ResultKind
    {
        None,
        Boolean,
        String,
        Number
    };


    // The extensions under `point`, as the registry lists them now; the
    // registry's list is shared, not copied.
    explicit CExtensionPoint(const wxString& point);
    // A list taken before (sites that keep theirs), or a single extension.
    explicit CExtensionPoint(std::vector<wxString> ids);

    bool HasExtensions() const { return !m_ids->ids.empty(); }
    const std::vector<wxString>& GetIds() const { return m_ids->ids; }

    // The same firing for a callback the program repeats by itself (an
    // item's updateui at every idle turn, the notice of each typed
    // character): an extension's method that overruns the call budget there
    // would hold every later input back by a whole budget, so that method is
    // stopped for the rest of the process (CLuaInterpreter::CallModuleMethods).
    // Calls a user asks for (a command, a load) stay callable after an
    // overrun, the extension's other methods too.
    CExtensionPoint Repeated() const
    {
        CExtensionPoint repeated(*this);
        repeated.m_repeated = true;
        return repeated;
    }

    // Errors go to the Plugins Output log unless a site names another sink.
    CExtensionPoint& ReportErrorsTo(ErrorSink sink)
    {
        m_errorSink = sink;
        return *this;
    }

    // An argument read when the firing pushes it and again before each
    // further extension.
    template <class T>
    struct Live
    {
        std::function<T()> read;
    };

    // Calls `method` of the extensions (all of them, or the first only) with
    // no result read. False when an extension failed (its error is logged).
    template <class... A>
    bool Call(EFireMode mode, const char* method, const A&... args) const
    {
        SAnswer unused;
        return FireWith(mode, method, ResultKind::None, unused, args...) != EFireOutcome::Failed;
    }

    // Reads an answer of kind R (bool, std::string or a number type) and
    // gives the one that ended the firing under the mode: the first true,
    // the first extension's answer, the first non-empty string. Without such
    // an answer (no extension, all declined, an error) gives `byDefault`.
    template <class R, class... A>
    R Ask(EFireMode mode, const char* method, const R& byDefault, const A&... args) const
    {
        R answer = byDefault;
        Try(mode, method, answer, args...);
        return answer;
    }

    // As Ask, for sites that treat a failure otherwise than a refusal: the
    // answer is written only when the outcome is Answered.
    template <class R, class... A>
    EFireOutcome Try(EFireMode mode, const char* method, R& answer, const A&... args) const
    {
        SAnswer taken;
        const EFireOutcome outcome = FireWith(mode, method, KindOf<R>(), taken, args...);
        if (outcome == EFireOutcome::Answered)
            answer = Value<R>(taken);
        return outcome;
    }

    // Every extension's answer of kind R, in order, up to the first error.
    template <class R, class... A>
    std::vector<R> Collect(const char* method, const A&... args) const
    {
        const auto packed = Pack(args...);
        std::vector<SAnswer> answers;
        SAnswer unused;
        Fire(EFireMode::CallAll, method, KindOf<R>(), PusherOf<A...>(), RefresherOf<A...>(), &packed, &answers,
             unused);
        std::vector<R> values;
        for (const SAnswer& answer : answers)
            values.push_back(Value<R>(answer));
        return values;
    }

    // One extension's answer; only the field of the site's kind is read.
    struct SAnswer
    {
        bool boolean = false;
        std::string text;
        lua_Number number = 0;
    };

private:
    using Pusher = CLuaInterpreter::ArgumentPusher;
    using Refresher = CLuaInterpreter::ArgumentRefresher;

    template <class... A>
    EFireOutcome FireWith(EFireMode mode, const char* method, ResultKind kind, SAnswer& answer,
                          const A&... args) const
    {
        const auto packed = Pack(args...);
        return Fire(mode, method, kind, PusherOf<A...>(), RefresherOf<A...>(), &packed, nullptr, answer);
    }

    // An answer that ended the firing is left in `answer`.
    EFireOutcome Fire(EFireMode mode, const char* method, ResultKind kind, Pusher push, Refresher refresh,
                      const void* args, std::vector<SAnswer>* answers, SAnswer& answer) const;

    static void PushArgument(lua_State* L, const wxString& text)
    {
        const std::string bytes = CLuaText::ToLua(text);
        lua_pushlstring(L, bytes.data(), bytes.size());
    }
    template <class T>
    static void PushArgument(lua_State* L, const T& value)
    {
        luabind::detail::push(L, value);
    }
    template <class T>
    static void PushArgument(lua_State* L, const Live<T>& value)
    {
        PushArgument(L, value.read());
    }

    template <class T>
    static constexpr bool IsLive(const T*)
    {
        return false;
    }
    template <class T>
    static constexpr bool IsLive(const Live<T>*)
    {
        return true;
    }

    template <class T>
    static void RefreshArgument(lua_State* L, const T& value, int slot)
    {
        if constexpr (IsLive(static_cast<const T*>(nullptr)))
        {
            PushArgument(L, value);
            lua_replace(L, slot);
        }
    }

    // Pushes the Live arguments again in their slots; none when the site has
    // no Live argument.
    template <class... A>
    static Refresher RefresherOf()
    {
        if constexpr (!(IsLive(static_cast<const A*>(nullptr)) || ...))
            return nullptr;
        else
        {
            return [](lua_State* L, const void* args, int firstArgument) {
                std::apply(
                    [L, firstArgument](const auto&... each) {
                        int slot = firstArgument;
                        (RefreshArgument(L, each, slot++), ...);
                    },
                    *static_cast<const std::tuple<const A&...>*>(args));
            };
        }
    }

    template <class... A>
    static std::tuple<const A&...> Pack(const A&... args)
    {
        return std::tuple<const A&...>(args...);
    }

    // Pushes the arguments kept in a tuple of references; returns their count.
    template <class... A>
    static Pusher PusherOf()
    {
        return [](lua_State* L, const void* args) -> int {
            std::apply([L](const auto&... each) { (PushArgument(L, each), ...); },
                       *static_cast<const std::tuple<const A&...>*>(args));
            return static_cast<int>(sizeof...(A));
        };
    }

    template <class R>
    static constexpr ResultKind KindOf()
    {
        if constexpr (std::is_same_v<R, bool>)
            return ResultKind::Boolean;
        else if constexpr (std::is_same_v<R, std::string>)
            return ResultKind::String;
        else
        {
            static_assert(std::is_arithmetic_v<R>, "an extension answers a boolean, a string or a number");
            return ResultKind::Number;
        }
    }

    template <class R>
    static R Value(const SAnswer& answer)
    {
        if constexpr (std::is_same_v<R, bool>)
            return answer.boolean;
        else if constexpr (std::is_same_v<R, std::string>)
            return answer.text;
        else if constexpr (std::is_integral_v<R>)
            return luabind::detail::to_integer<R>(answer.number);
        else
            return static_cast<R>(answer.number);
    }

    CPluginsRegistry::IdListPtr m_ids;
    ErrorSink m_errorSink;
    bool m_repeated = false;
};
