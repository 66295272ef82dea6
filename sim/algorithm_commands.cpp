// Algorithms: download, catalogue, scalar and array variables.
#include <cctype>
#include <cstdlib>

#include "command_sets.h"
#include "ieee_block.h"
#include "instrument_model.h"
#include "value_rule.h"

namespace {

using M = InstrumentModel;

// A quoted name parameter: 1 to 32 letters, digits or underscores.
bool Name(M& m, ScpiCall& c, size_t index, std::string* name) {
    std::string text;
    if (!scpi_lexer::Unquote(c.Params()[index], &text)) {
        m.Fail(c, -224, "quoted name expected");
        return false;
    }
    bool ok = !text.empty() && text.size() <= 32;
    for (char ch : text)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') ok = false;
    if (!ok) m.Fail(c, -224, "names take 1 to 32 letters, digits or underscores");
    *name = ToUpper(text);
    return ok;
}

Algorithm* Find(M& m, ScpiCall& c, const std::string& name) {
    auto it = m.algorithms.find(name);
    if (it != m.algorithms.end()) return &it->second;
    m.Fail(c, -224, "no algorithm " + name);
    return nullptr;
}

bool IsNameChar(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; }

// Whether the source names the variable (upper case) as a word of its own:
// what the algorithm declares and uses are its variables.
bool Names(const std::string& source, const std::string& variable) {
    std::string upper = ToUpper(source);
    for (size_t at = upper.find(variable); at != std::string::npos;
         at = upper.find(variable, at + 1)) {
        const size_t end = at + variable.size();
        if ((at == 0 || !IsNameChar(upper[at - 1])) &&
            (end == upper.size() || !IsNameChar(upper[end])))
            return true;
    }
    return false;
}

// The algorithm, when it is defined and names the variable; fails the call
// otherwise.
Algorithm* FindWith(M& m, ScpiCall& c, const std::string& name, const std::string& variable,
                    const char* kind) {
    Algorithm* alg = Find(m, c, name);
    if (alg && !Names(alg->source, variable)) {
        m.Fail(c, -224, std::string("no ") + kind + " " + variable + " in " + name);
        return nullptr;
    }
    return alg;
}

void Define(M& m, ScpiCall& c) {
    std::string name, source;
    if (!m.ParamCount(c, 2, 3) || !Name(m, c, 0, &name)) return;
    long swap = 0;
    if (c.Params().size() == 3) {
        std::string kept;
        int code = ValueRule::Integer(1, 65536).Apply(c.Params()[1], &kept);
        if (code) return m.Fail(c, code);
        swap = std::atol(kept.c_str());
    }
    const std::string& body = c.Params().back();
    if (!scpi_lexer::BlockBytes(body, &source) && !scpi_lexer::Unquote(body, &source))
        return m.Fail(c, -160, "the source goes in a block or a quoted string");
    // A new definition starts with no variables set.
    Algorithm& alg = m.algorithms[name];
    alg = Algorithm();
    alg.source = source;
    alg.swapSize = swap;
}

void SetScalar(M& m, ScpiCall& c) {
    std::string alg, var, kept;
    if (!m.ParamCount(c, 3, 3) || !Name(m, c, 0, &alg) || !Name(m, c, 1, &var)) return;
    Algorithm* found = FindWith(m, c, alg, var, "variable");
    if (!found) return;
    int code = ValueRule::Number(-1e38, 1e38).Apply(c.Params()[2], &kept);
    if (code) return m.Fail(c, code);
    found->scalars[var] = kept;
}

void GetScalar(M& m, ScpiCall& c) {
    std::string alg, var;
    if (!m.ParamCount(c, 2, 2) || !Name(m, c, 0, &alg) || !Name(m, c, 1, &var)) return;
    Algorithm* found = Find(m, c, alg);
    if (!found) return;
    auto it = found->scalars.find(var);
    if (it == found->scalars.end()) return m.Fail(c, -224, "no variable " + var);
    c.reply = it->second;
}

void SetArray(M& m, ScpiCall& c) {
    std::string alg, array, bytes;
    if (!m.ParamCount(c, 3, 3) || !Name(m, c, 0, &alg) || !Name(m, c, 1, &array)) return;
    Algorithm* found = FindWith(m, c, alg, array, "array");
    if (!found) return;
    std::vector<double> values;
    if (!scpi_lexer::BlockBytes(c.Params()[2], &bytes) ||
        !ieee_block::DecodeReals(bytes, &values) || values.empty())
        return m.Fail(c, -160, "a block of 64-bit reals expected");
    found->arrays[array] = values;
}

void GetArray(M& m, ScpiCall& c) {
    std::string alg, array;
    if (!m.ParamCount(c, 2, 2) || !Name(m, c, 0, &alg) || !Name(m, c, 1, &array)) return;
    Algorithm* found = Find(m, c, alg);
    if (!found) return;
    auto it = found->arrays.find(array);
    if (it == found->arrays.end()) return m.Fail(c, -224, "no array " + array);
    ieee_block::AppendReals(it->second.data(), it->second.size(), &c.reply);
}

}  // namespace

void AddAlgorithmCommands(CommandTable& t) {
    t.Add("ALGorithm[:EXPLicit]:DEFine", Define, [](M& m, ScpiCall& c) {
        std::string name;
        if (!m.ParamCount(c, 1, 1) || !Name(m, c, 0, &name)) return;
        if (Algorithm* alg = Find(m, c, name)) ieee_block::AppendBytes(alg->source, &c.reply);
    });
    t.Add("ALGorithm:CATalog", nullptr, [](M& m, ScpiCall& c) {
        if (!m.ParamCount(c, 0, 0)) return;
        for (const auto& [name, alg] : m.algorithms)
            if (!alg.source.empty()) c.reply += (c.reply.empty() ? "'" : ",'") + name + "'";
    });
    t.Add(
        "ALGorithm:DELete",
        [](M& m, ScpiCall& c) {
            std::string name;
            if (m.ParamCount(c, 1, 1) && Name(m, c, 0, &name) && Find(m, c, name))
                m.algorithms.erase(name);
        },
        nullptr);
    t.Add("ALGorithm[:EXPLicit]:SCALar", SetScalar, GetScalar);
    t.Add("ALGorithm[:EXPLicit]:ARRay", SetArray, GetArray);
    t.Add(
        "ALGorithm:UPDate", [](M& m, ScpiCall& c) { m.ParamCount(c, 0, 0); }, nullptr);
}
