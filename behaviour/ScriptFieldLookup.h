#pragma once
#include <luabind/object.hpp>

#include <string>

/// The field `key` of a script value as text; empty when the look-up raises a script error or the
/// field is not text.
std::string GetScriptFieldText(const luabind::object& value, const std::string& key);
/// The field `key` of a script value; nil when the look-up raises a script error.
luabind::object GetScriptField(const luabind::object& value, const std::string& key);
