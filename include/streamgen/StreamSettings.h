#ifndef STREAMGEN_STREAMSETTINGS_H
#define STREAMGEN_STREAMSETTINGS_H

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "talvik/export.h"

namespace Corvane {
namespace StreamGen {

using TokenDict = std::unordered_map<std::string, std::string>;

// The dictionary prepared for one-scan substitution; rebuilt after a change.
struct TokenTable;

// Template-token dictionary: "$Token$" to replacement text.
class TALVIK_API TokenReplace {
public:
    TokenReplace() = default;
    virtual ~TokenReplace() = default;

    TokenDict dict() const { return dict_; }
    void dict(const TokenDict& d) { dict_ = d; table_.reset(); }
    void dictEmplace(const std::string& token, const std::string& text) { dict_.emplace(token, text); table_.reset(); }
    void dictErase(const std::string& token) { dict_.erase(token); table_.reset(); }

    // Every token substituted in the whole text, entry after entry in the
    // dictionary's order.
    std::string replaceTokens(std::string text) const;
    // The same result in one scan: a view of text when it holds no token,
    // else of buffer, which receives the substituted text (text may view the
    // buffer itself).
    std::string_view replaceTokens(std::string_view text, std::string& buffer) const;
    std::string substituteSymbol(std::string& text, const std::string& token, const std::string& replacement) const;

    std::string tempLocation() const { return tempLocation_; }
    void tempLocation(const std::string& path) { tempLocation_ = path; }
    void generateStreamFile(const std::string& text);
    int deleteStreamFile();

private:
    void replaceEachInTurn(std::string& text) const;
    const TokenTable& table() const;

    std::string streamFileText_;
    std::string tempLocation_;
    TokenDict dict_;
    mutable std::shared_ptr<const TokenTable> table_;
};

// Abstract settings: the token dictionary (possibly shared) and the macro table.
class TALVIK_API StreamSettings {
public:
    StreamSettings();
    StreamSettings(const StreamSettings&) = default;
    virtual ~StreamSettings() = default;

    virtual void loadSettings(const std::string& path) = 0;
    virtual void from_json(const nlohmann::json& value) = 0;
    virtual void to_json(nlohmann::json& value) const = 0;

    // Shares other's dictionary and copies its macros; derived fields stay.
    StreamSettings& operator=(const StreamSettings& other);

    std::shared_ptr<TokenReplace> tokenReplace() const { return tokenReplace_; }
    std::string replaceTemplateTokens(const std::string& text) const;
    // Without a copy for a text that holds no token (see TokenReplace).
    std::string_view replaceTemplateTokens(std::string_view text, std::string& buffer) const
    {
        return tokenReplace_->replaceTokens(text, buffer);
    }
    std::string replaceTemplateTokensFromFile(const std::string& path) const;
    bool macroFind(const std::string& name) const { return macros_.count(name) != 0; }
    void saveSettings(const std::string& path) const;

protected:
    std::shared_ptr<TokenReplace> tokenReplace_;
    std::unordered_map<std::string, std::string> macros_;
};

} // namespace StreamGen
} // namespace Corvane

#endif
