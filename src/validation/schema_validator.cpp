/*
 * Compiles a JSON Schema text into a graph of SchemaNode records, then walks JSON values against
 * that graph. Compiler reads the schema in written order and gives each keyword to a member
 * function taken from a fixed table. It places every node in the Compiled deque, which owns them
 * all, and $ref targets, subschemas and definitions are plain pointers into that deque. Checker
 * walks a node and a value together and stops at the first failure. Only when it is given a
 * message sink does it build that failure's text. A Compiled is filled once by
 * SchemaValidator::compile and afterwards only read by validate.
 */
#include "validation/schema_validator.h"

#include <cmath>
#include <deque>
#include <map>
#include <vector>

#include "validation/ecma_regex.h"

namespace pelorin {
namespace {

using Json = nlohmann::json;
// The schema is read keeping its members in written order, so that failures
// are found in the order a reader of the schema expects.
using SchemaJson = nlohmann::ordered_json;

// The JSON types the type keyword may name. has_type checks integer apart from number, so a node
// asks for exactly one of them.
enum class JsonType { object, array, string, number, integer, boolean, null };

// Maps the name written in a schema to its type. Any name not listed here makes compiling fail.
const std::map<std::string_view, JsonType> kTypeNames = {
    {"object", JsonType::object},   {"array", JsonType::array},     {"string", JsonType::string},
    {"number", JsonType::number},   {"integer", JsonType::integer}, {"boolean", JsonType::boolean},
    {"null", JsonType::null},
};

// A minimum or maximum kept twice: as a double for comparing, and as the schema's own text so that
// messages show the limit as it was written.
struct Limit {
  double value = 0;
  std::string text;  // as written in the schema, for messages
};

// One compiled schema. Each keyword fills only its own field, and an absent keyword leaves its
// field empty or null, which the checker reads as no rule. A node with boolean set carries nothing
// else, because fill returns before reading any keyword.
struct SchemaNode {
  std::optional<bool> boolean;  // a `true` or `false` schema
  // The node of a $defs entry. It is checked before this node's own keywords, which still apply as
  // well.
  const SchemaNode* ref = nullptr;
  std::optional<JsonType> type;
  // The type name as written, kept only for the type failure message.
  std::string type_name;
  // Plain json rather than the ordered schema type, so that == compares it directly with an
  // instance.
  std::optional<Json> const_value;
  std::vector<Json> enum_values;
  std::optional<EcmaRegex> pattern;
  std::optional<std::size_t> max_length;
  std::optional<Limit> minimum;
  std::optional<Limit> maximum;
  std::optional<std::size_t> min_items;
  const SchemaNode* items = nullptr;
  std::vector<std::string> required;
  // Kept in the schema's written order, which is the order present members are checked in.
  std::vector<std::pair<std::string, const SchemaNode*>> properties;
  const SchemaNode* additional_properties = nullptr;
  const SchemaNode* property_names = nullptr;
  std::vector<const SchemaNode*> one_of;
  const SchemaNode* if_schema = nullptr;
  const SchemaNode* then_schema = nullptr;
};

}  // namespace

// Owns every node, including those of $defs; root is the node of the whole schema.
struct SchemaValidator::Compiled {
  std::deque<SchemaNode> nodes;  // a deque keeps node addresses stable
  const SchemaNode* root = nullptr;
};

namespace {

// Compact JSON text of a value. Invalid UTF-8 inside strings is replaced rather than thrown, so
// building a message cannot itself fail.
std::string to_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The name as a JSON string literal, with quotes and escapes; e.g. the name id becomes "id"
// including its quote marks.
std::string quoted_name(const std::string& name) { return to_text(Json(name)); }

// --- Compiling -------------------------------------------------------------

class Compiler {
 public:
  // out_ is written through for the compiler's whole life, so the Compiled must outlive it.
  explicit Compiler(SchemaValidator::Compiled& out) : out_(out) {}

  // Only the $defs of the top-level object is gathered. When fill later meets that same keyword it
  // ignores it, and a $defs inside a subschema is accepted without being compiled.
  Status compile_document(const SchemaJson& schema) {
    if (schema.is_object()) {
      if (auto defs = schema.find("$defs"); defs != schema.end()) {
        if (!defs->is_object()) return failure("$defs must be an object");
        // Every definition gets its node first, so $ref may point forwards.
        for (const auto& [name, definition] : defs->items()) defs_[name] = &out_.nodes.emplace_back();
        for (const auto& [name, definition] : defs->items()) {
          // Definitions are filled in place, into the nodes made above, so a $ref already resolved
          // to one of them still points at the right node.
          if (auto filled = fill(*defs_[name], definition); !filled) return filled;
        }
      }
    }
    // The root is compiled only after every definition has its node, so a $ref anywhere in the
    // root resolves.
    auto root = compile(schema);
    if (!root) return failure(root.error());
    out_.root = *root;
    return success();
  }

 private:
  using Handler = Status (Compiler::*)(SchemaNode&, const SchemaJson&);

  // Each call appends a fresh node. On failure that node stays in the deque unreachable, and
  // SchemaValidator::compile then drops the whole Compiled.
  Result<const SchemaNode*> compile(const SchemaJson& schema) {
    SchemaNode& node = out_.nodes.emplace_back();
    if (auto filled = fill(node, schema); !filled) return failure(filled.error());
    return &node;
  }

  // Each keyword goes to its handler in written order. The first refused keyword stops compiling,
  // with its name put before the reason. A nested failure therefore reads like properties: title:
  // type: unsupported type "text".
  Status fill(SchemaNode& node, const SchemaJson& schema) {
    if (schema.is_boolean()) {
      node.boolean = schema.get<bool>();
      return success();
    }
    if (!schema.is_object()) return failure("A schema must be an object or a boolean: " + schema.dump());
    for (const auto& [keyword, value] : schema.items()) {
      auto handler = keyword_handlers().find(keyword);
      if (handler == keyword_handlers().end()) return failure("Unsupported schema keyword: " + keyword);
      if (auto handled = (this->*handler->second)(node, value); !handled) {
        return failure(keyword + ": " + handled.error());
      }
    }
    return success();
  }

  // Built once, on first use. A keyword absent from this table makes fill fail instead of being
  // skipped.
  static const std::map<std::string_view, Handler>& keyword_handlers() {
    static const std::map<std::string_view, Handler> handlers = {
        {"$schema", &Compiler::annotation},
        {"$id", &Compiler::annotation},
        {"$defs", &Compiler::annotation},  // gathered by compile_document
        {"title", &Compiler::annotation},
        {"description", &Compiler::annotation},
        {"deprecated", &Compiler::annotation},
        {"$ref", &Compiler::ref},
        {"type", &Compiler::type},
        {"const", &Compiler::const_value},
        {"enum", &Compiler::enum_values},
        {"pattern", &Compiler::pattern},
        {"maxLength", &Compiler::max_length},
        {"minimum", &Compiler::minimum},
        {"maximum", &Compiler::maximum},
        {"minItems", &Compiler::min_items},
        {"items", &Compiler::items},
        {"required", &Compiler::required},
        {"properties", &Compiler::properties},
        {"additionalProperties", &Compiler::additional_properties},
        {"propertyNames", &Compiler::property_names},
        {"oneOf", &Compiler::one_of},
        {"if", &Compiler::if_schema},
        {"then", &Compiler::then_schema},
    };
    return handlers;
  }

  Status annotation(SchemaNode&, const SchemaJson&) { return success(); }

  // Only references of the form #/$defs/name resolve, by exact name. For example, #/$defs/node
  // finds the definition called node, while #/definitions/node, or a name absent from $defs, fails
  // with cannot resolve.
  Status ref(SchemaNode& node, const SchemaJson& value) {
    constexpr std::string_view prefix = "#/$defs/";
    if (!value.is_string()) return failure("must be a string");
    const auto& target = value.get_ref<const std::string&>();
    auto def = target.starts_with(prefix) ? defs_.find(target.substr(prefix.size())) : defs_.end();
    if (def == defs_.end()) return failure("cannot resolve " + target);
    node.ref = def->second;
    return success();
  }

  // Only a single type name is taken. An array such as ["string","null"] is not a string, so it is
  // refused.
  Status type(SchemaNode& node, const SchemaJson& value) {
    auto known = value.is_string() ? kTypeNames.find(value.get_ref<const std::string&>()) : kTypeNames.end();
    if (known == kTypeNames.end()) return failure("unsupported type " + value.dump());
    node.type = known->second;
    node.type_name = known->first;
    return success();
  }

  // Turned from the ordered schema type into plain json through its text, because instances are
  // plain json and are compared with ==.
  Status const_value(SchemaNode& node, const SchemaJson& value) {
    node.const_value = Json::parse(value.dump());
    return success();
  }

  // Each allowed value is converted the same way as const. An empty list is refused, since it
  // would match nothing.
  Status enum_values(SchemaNode& node, const SchemaJson& value) {
    if (!value.is_array() || value.empty()) return failure("must be a non-empty array");
    for (const auto& allowed : value) node.enum_values.push_back(Json::parse(allowed.dump()));
    return success();
  }

  // The pattern is compiled here, once, so a bad expression fails when the schema is compiled
  // rather than during validation.
  Status pattern(SchemaNode& node, const SchemaJson& value) {
    if (!value.is_string()) return failure("must be a string");
    auto regex = EcmaRegex::compile(value.get_ref<const std::string&>());
    if (!regex) return failure(regex.error());
    node.pattern = std::move(*regex);
    return success();
  }

  // Accepts only numbers that nlohmann stores as unsigned, which is what a non-negative integer
  // literal becomes. 5.0 is parsed as a float and -1 as a signed integer, so both are refused.
  static Status count(std::optional<std::size_t>& out, const SchemaJson& value) {
    if (!value.is_number_unsigned()) return failure("must be a non-negative integer");
    out = value.get<std::size_t>();
    return success();
  }
  Status max_length(SchemaNode& node, const SchemaJson& value) { return count(node.max_length, value); }
  Status min_items(SchemaNode& node, const SchemaJson& value) { return count(node.min_items, value); }

  // Any number, integer or float, is accepted; its dumped text is kept for messages.
  static Status limit(std::optional<Limit>& out, const SchemaJson& value) {
    if (!value.is_number()) return failure("must be a number");
    out = Limit{value.get<double>(), value.dump()};
    return success();
  }
  Status minimum(SchemaNode& node, const SchemaJson& value) { return limit(node.minimum, value); }
  Status maximum(SchemaNode& node, const SchemaJson& value) { return limit(node.maximum, value); }

  // Every subschema becomes a new node of its own. A failure is passed up unchanged, and the
  // calling fill puts the keyword name before it.
  Status subschema(const SchemaNode*& out, const SchemaJson& value) {
    auto compiled = compile(value);
    if (!compiled) return failure(compiled.error());
    out = *compiled;
    return success();
  }
  Status items(SchemaNode& node, const SchemaJson& value) { return subschema(node.items, value); }
  Status additional_properties(SchemaNode& node, const SchemaJson& value) {
    return subschema(node.additional_properties, value);
  }
  Status property_names(SchemaNode& node, const SchemaJson& value) { return subschema(node.property_names, value); }
  Status if_schema(SchemaNode& node, const SchemaJson& value) { return subschema(node.if_schema, value); }
  Status then_schema(SchemaNode& node, const SchemaJson& value) { return subschema(node.then_schema, value); }

  // Names are stored as listed, duplicates included; each one is checked on its own.
  Status required(SchemaNode& node, const SchemaJson& value) {
    if (!value.is_array()) return failure("must be an array");
    for (const auto& name : value) {
      if (!name.is_string()) return failure("names must be strings");
      node.required.push_back(name.get<std::string>());
    }
    return success();
  }

  // A member's failure gets the member name put in front, so nested errors show their path.
  Status properties(SchemaNode& node, const SchemaJson& value) {
    if (!value.is_object()) return failure("must be an object");
    for (const auto& [name, schema] : value.items()) {
      auto compiled = compile(schema);
      if (!compiled) return failure(name + ": " + compiled.error());
      node.properties.emplace_back(name, *compiled);
    }
    return success();
  }

  // Each branch becomes its own node. The first branch that fails to compile stops the whole
  // keyword.
  Status one_of(SchemaNode& node, const SchemaJson& value) {
    if (!value.is_array() || value.empty()) return failure("must be a non-empty array");
    for (const auto& schema : value) {
      auto compiled = compile(schema);
      if (!compiled) return failure(compiled.error());
      node.one_of.push_back(*compiled);
    }
    return success();
  }

  SchemaValidator::Compiled& out_;
  // Definition nodes by name, pointing into out_.nodes. compile_document fills this map before any
  // $ref is compiled.
  std::map<std::string, SchemaNode*, std::less<>> defs_;
};

// --- Validating ------------------------------------------------------------

bool has_type(const Json& value, JsonType type) {
  // For integer, a float with no fractional part also counts: 3.0 passes and 3.5 fails. A
  // non-finite float never counts.
  switch (type) {
    case JsonType::object: return value.is_object();
    case JsonType::array: return value.is_array();
    case JsonType::string: return value.is_string();
    case JsonType::number: return value.is_number();
    case JsonType::boolean: return value.is_boolean();
    case JsonType::null: return value.is_null();
    case JsonType::integer:
      if (value.is_number_integer()) return true;
      if (!value.is_number_float()) return false;
      {
        double number = value.get<double>();
        return std::isfinite(number) && std::floor(number) == number;
      }
  }
  return false;
}

// Code points of UTF-8 text: every byte that does not continue a sequence.
std::size_t code_point_count(const std::string& text) {
  std::size_t count = 0;
  // A byte continues a sequence when its top two bits are 10. For é, encoded as C3 A9, only C3 is
  // counted, which gives one code point.
  for (unsigned char byte : text) count += (byte & 0xC0) != 0x80;
  return count;
}

std::string plural(std::size_t count, std::string_view word) {
  // plural(1, "item") gives "1 item" and plural(3, "item") gives "3 items".
  return std::to_string(count) + " " + std::string(word) + (count == 1 ? "" : "s");
}

// "a", "a or b", "a, b or c"
std::string listed_alternatives(const std::vector<Json>& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // With three values, index 1 is preceded by ", " and index 2, the last, by " or ".
    if (i > 0) text += i + 1 == values.size() ? " or " : ", ";
    text += to_text(values[i]);
  }
  return text;
}

// Names a and b give: Additional properties are not allowed ('a', 'b' were unexpected).
std::string unexpected_members(const std::vector<const std::string*>& names) {
  std::string text = "Additional properties are not allowed (";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += "'" + *names[i] + "'";
  }
  return text + (names.size() == 1 ? " was unexpected)" : " were unexpected)");
}

// A linear search over the properties keyword, used to skip declared members in
// additionalProperties.
bool is_declared(const SchemaNode& node, const std::string& name) {
  for (const auto& [declared, schema] : node.properties) {
    if (declared == name) return true;
  }
  return false;
}

// Walks a value against a schema. With a message sink it writes the first
// failure there; without one (inside oneOf and if) it only answers whether
// the value is valid, and builds no text.
class Checker {
 public:
  // message may be null, for a checker that only answers yes or no.
  explicit Checker(std::string* message) : message_(message) {}

  // A true schema passes any value without reading further, and a false one fails it. Otherwise
  // the rules run in a fixed order: the $ref target, type, const, enum, the keywords of the
  // value's own kind, oneOf, and then if/then. The first failing rule ends the walk, so its
  // message is the one reported.
  bool check(const SchemaNode& node, const Json& value) {
    if (node.boolean) return *node.boolean || fail([&] { return "False schema does not allow " + to_text(value); });
    // A failing $ref target has already written its own message, so nothing is added here.
    if (node.ref && !check(*node.ref, value)) return false;
    if (node.type && !has_type(value, *node.type)) {
      return fail([&] { return to_text(value) + " is not of type \"" + node.type_name + "\""; });
    }
    if (node.const_value && value != *node.const_value) {
      return fail([&] { return to_text(*node.const_value) + " was expected"; });
    }
    if (!node.enum_values.empty() && !is_enumerated(node, value)) {
      return fail([&] { return to_text(value) + " is not one of " + listed_alternatives(node.enum_values); });
    }
    // Keywords for one kind of value apply only to values of that kind. For example, maxLength is
    // ignored when the value is a number.
    bool valid_here = true;
    if (value.is_string()) valid_here = check_string(node, value);
    else if (value.is_number()) valid_here = check_number(node, value);
    else if (value.is_array()) valid_here = check_array(node, value);
    else if (value.is_object()) valid_here = check_object(node, value);
    return valid_here && check_one_of(node, value) && check_conditional(node, value);
  }

 private:
  // make_message runs only when a sink exists, so checks inside oneOf and if build no text.
  template <typename MakeMessage>
  bool fail(MakeMessage make_message) {
    if (message_ != nullptr) *message_ = make_message();
    return false;
  }

  // A fresh checker with no sink, so failures inside a branch never overwrite the outer message.
  static bool is_valid(const SchemaNode& node, const Json& value) { return Checker(nullptr).check(node, value); }

  static bool is_enumerated(const SchemaNode& node, const Json& value) {
    for (const auto& allowed : node.enum_values) {
      if (value == allowed) return true;
    }
    return false;
  }

  bool check_string(const SchemaNode& node, const Json& value) {
    const auto& text = value.get_ref<const std::string&>();
    // A text of no more bytes than the limit has no more code points either.
    if (node.max_length && text.size() > *node.max_length && code_point_count(text) > *node.max_length) {
      // With maxLength 2, the text éé is 4 bytes but only 2 code points, so it passes. Three ASCII
      // letters are 3 bytes and 3 code points, so they fail.
      return fail([&] { return to_text(value) + " is longer than " + plural(*node.max_length, "character"); });
    }
    if (node.pattern) {
      // The search can itself fail, and that failure is reported with its reason. Otherwise it
      // answers whether the text matched, and a no is a separate failure.
      auto matched = node.pattern->search(text);
      if (!matched) {
        return fail([&] {
          return to_text(value) + " could not be matched against \"" + node.pattern->source() +
                 "\": " + matched.error();
        });
      }
      if (!*matched) {
        return fail([&] { return to_text(value) + " does not match \"" + node.pattern->source() + "\""; });
      }
    }
    return true;
  }

  // Compared as doubles, and both bounds are inclusive: a value equal to the minimum or the
  // maximum passes.
  bool check_number(const SchemaNode& node, const Json& value) {
    if (node.minimum && value.get<double>() < node.minimum->value) {
      return fail([&] { return to_text(value) + " is less than the minimum of " + node.minimum->text; });
    }
    if (node.maximum && value.get<double>() > node.maximum->value) {
      return fail([&] { return to_text(value) + " is greater than the maximum of " + node.maximum->text; });
    }
    return true;
  }

  bool check_array(const SchemaNode& node, const Json& value) {
    // With minItems 1, the value [] fails with: [] has less than 1 item.
    if (node.min_items && value.size() < *node.min_items) {
      return fail([&] { return to_text(value) + " has less than " + plural(*node.min_items, "item"); });
    }
    // Every element is checked against the one items schema. The first failing element has written
    // the message and stops the walk.
    if (node.items) {
      for (const auto& element : value) {
        if (!check(*node.items, element)) return false;
      }
    }
    return true;
  }

  // Required names are checked before any property schema. A declared property that is absent is
  // not checked at all.
  bool check_object(const SchemaNode& node, const Json& value) {
    for (const auto& name : node.required) {
      if (!value.contains(name)) return fail([&] { return quoted_name(name) + " is a required property"; });
    }
    for (const auto& [name, schema] : node.properties) {
      auto member = value.find(name);
      if (member != value.end() && !check(*schema, *member)) return false;
    }
    return check_additional_properties(node, value) && check_property_names(node, value);
  }

  // Only members not named in properties count here. With additionalProperties false, every such
  // name is gathered into one message. With any other schema, each such member is checked and the
  // first failure ends the walk.
  bool check_additional_properties(const SchemaNode& node, const Json& value) {
    if (node.additional_properties == nullptr) return true;
    const SchemaNode& schema = *node.additional_properties;
    std::vector<const std::string*> unexpected;
    for (const auto& [name, member] : value.items()) {
      if (is_declared(node, name)) continue;
      if (schema.boolean == false) unexpected.push_back(&name);
      else if (!check(schema, member)) return false;
    }
    return unexpected.empty() || fail([&] { return unexpected_members(unexpected); });
  }

  bool check_property_names(const SchemaNode& node, const Json& value) {
    if (node.property_names == nullptr) return true;
    for (const auto& [name, member] : value.items()) {
      // Each member name is checked as a JSON string, e.g. against a pattern or maxLength.
      if (!check(*node.property_names, Json(name))) return false;
    }
    return true;
  }

  // Counting stops once a second branch passes, because two passing branches already mean failure.
  bool check_one_of(const SchemaNode& node, const Json& value) {
    if (node.one_of.empty()) return true;
    int valid = 0;
    for (const SchemaNode* branch : node.one_of) {
      if (is_valid(*branch, value) && ++valid > 1) break;
    }
    if (valid == 0) {
      return fail([&] {
        return to_text(value) + " is not valid under any of the schemas listed in the 'oneOf' keyword";
      });
    }
    if (valid > 1) {
      return fail([&] {
        return to_text(value) + " is valid under more than one of the schemas listed in the 'oneOf' keyword";
      });
    }
    return true;
  }

  // Only then is applied, and only when if is present and passes. A failing if, or an if without
  // then, adds no rule.
  bool check_conditional(const SchemaNode& node, const Json& value) {
    if (node.if_schema == nullptr || node.then_schema == nullptr || !is_valid(*node.if_schema, value)) return true;
    return check(*node.then_schema, value);
  }

  std::string* message_;
};

}  // namespace

SchemaValidator::SchemaValidator(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}

// Parsed with exceptions off, so malformed text gives a discarded value instead of throwing.
Result<SchemaValidator> SchemaValidator::compile(std::string_view schema_text) {
  SchemaJson schema = SchemaJson::parse(schema_text, nullptr, false);
  if (schema.is_discarded()) return failure("The schema is not valid JSON.");
  auto compiled = std::make_shared<Compiled>();
  if (auto done = Compiler(*compiled).compile_document(schema); !done) return failure(done.error());
  return SchemaValidator(std::move(compiled));
}

// The message is written only by a failing rule, so it is returned only when check answers false.
std::optional<std::string> SchemaValidator::validate(const nlohmann::json& instance) const {
  std::string message;
  if (Checker(&message).check(*compiled_->root, instance)) return std::nullopt;
  return message;
}

}  // namespace pelorin
