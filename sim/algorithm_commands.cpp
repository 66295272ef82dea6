// Algorithms: download, catalogue, scalar and array variables.
#include <cctype>
#include <cstdlib>
#include <utility>

#include "command_sets.h"
#include "ieee_block.h"
#include "instrument_model.h"
#include "value_rule.h"

namespace {

using M = InstrumentModel;

// A quoted name parameter: 1 to 32 letters, digits or underscores.
bool Name(M& m, ScpiCall& c, size_t index, std::string* name) {
    // Reads the parameter without checking that index exists, so callers run ParamCount first.
    std::string text;
    if (!scpi_lexer::Unquote(c.Params()[index], &text)) {
        m.Fail(c, -224, "quoted name expected");
        return false;
    }
    // The size is that of the unquoted text: 32 characters pass, 33 or none fail.
    bool ok = !text.empty() && text.size() <= 32;
    for (char ch : text)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') ok = false;
    if (!ok) m.Fail(c, -224, "names take 1 to 32 letters, digits or underscores");
    *name = ToUpper(text);
    // Names are kept in upper case, so 'ramp' and 'RAMP' are one algorithm or variable. On false
    // the error is already reported and callers just return.
    return ok;
}

// Reports an unknown name itself, so callers only return on null. The pointer is into the store's
// map and lasts until that algorithm is erased or the store cleared.
const Algorithm* Find(M& m, ScpiCall& c, const std::string& name) {
    if (const Algorithm* found = m.algorithms.Find(name)) return found;
    m.Fail(c, -224, "no algorithm " + name);
    return nullptr;
}

// A change the store cannot hold fails and leaves the store as it was.
void Store(M& m, ScpiCall& c, int code) {
    // Code 0 means the change was made and reports nothing.
    if (code) m.Fail(c, code, "the algorithm memory is full");
}

// Takes name, optional swap size and source, and changes the store only after all of them have
// passed.
void Define(M& m, ScpiCall& c) {
    std::string name, source;
    if (!m.ParamCount(c, 2, 3) || !Name(m, c, 0, &name)) return;
    long swap = 0;
    // With three parameters the middle one is the swap size; with two it stays 0.
    if (c.Params().size() == 3) {
        std::string kept;
        int code = ValueRule::Integer(1, 65536).Apply(c.Params()[1], &kept);
        if (code) return m.Fail(c, code);
        swap = std::atol(kept.c_str());
    }
    // The last parameter is the source: moved, not copied, into the store.
    source = c.TakeParam(c.Params().size() - 1);
    // A false return has to leave source as it was, since the same text is then tried as a quoted
    // string.
    if (!scpi_lexer::TakeBlockBytes(&source)) {
        const std::string body = std::move(source);
        if (!scpi_lexer::Unquote(body, &source))
            return m.Fail(c, -160, "the source goes in a block or a quoted string");
    }
    Store(m, c, m.algorithms.Define(name, std::move(source), swap));
}

void SetScalar(M& m, ScpiCall& c) {
    std::string alg, var, kept;
    // Variables belong to an algorithm that is defined.
    if (!m.ParamCount(c, 3, 3) || !Name(m, c, 0, &alg) || !Name(m, c, 1, &var) || !Find(m, c, alg))
        return;
    // The variable keeps the text the rule gives back, not a double, and GetScalar answers with
    // that text unchanged.
    int code = ValueRule::Number(-1e38, 1e38).Apply(c.Params()[2], &kept);
    if (code) return m.Fail(c, code);
    Store(m, c, m.algorithms.SetScalar(alg, var, kept));
}

void GetScalar(M& m, ScpiCall& c) {
    std::string alg, var;
    if (!m.ParamCount(c, 2, 2) || !Name(m, c, 0, &alg) || !Name(m, c, 1, &var)) return;
    const Algorithm* found = Find(m, c, alg);
    if (!found) return;
    auto it = found->scalars.find(var);
    // An algorithm that exists without this variable is an error too; no default value is made up.
    if (it == found->scalars.end()) return m.Fail(c, -224, "no variable " + var);
    c.reply = it->second;
}

void SetArray(M& m, ScpiCall& c) {
    std::string alg, array, bytes;
    if (!m.ParamCount(c, 3, 3) || !Name(m, c, 0, &alg) || !Name(m, c, 1, &array) ||
        !Find(m, c, alg))
        return;
    // The checks run in order: a block, then whole reals, then at least one of them. An empty
    // block therefore fails with -160 and leaves an earlier array untouched.
    std::vector<double> values;
    if (!scpi_lexer::BlockBytes(c.Params()[2], &bytes) ||
        !ieee_block::DecodeReals(bytes, &values) || values.empty())
        return m.Fail(c, -160, "a block of 64-bit reals expected");
    Store(m, c, m.algorithms.SetArray(alg, array, std::move(values)));
}

void GetArray(M& m, ScpiCall& c) {
    std::string alg, array;
    if (!m.ParamCount(c, 2, 2) || !Name(m, c, 0, &alg) || !Name(m, c, 1, &array)) return;
    const Algorithm* found = Find(m, c, alg);
    if (!found) return;
    auto it = found->arrays.find(array);
    if (it == found->arrays.end()) return m.Fail(c, -224, "no array " + array);
    // Three values make 24 bytes. The block header's length depends on that count, so it is built
    // for it, and the whole reply is measured before a byte is appended.
    size_t bytes = it->second.size() * sizeof(double);
    if (!m.ReplyFits(c, ieee_block::Header(bytes).size() + bytes)) return;
    ieee_block::AppendReals(it->second.data(), it->second.size(), &c.reply);
}

}  // namespace

// Each Add takes the handler for the command and then the one for its query; nullptr stands where
// a header has only one of the two.
void AddAlgorithmCommands(CommandTable& t) {
    // The query gives the source back as a block, also when it was sent as a quoted string.
    t.Add("ALGorithm[:EXPLicit]:DEFine", Define, [](M& m, ScpiCall& c) {
        std::string name;
        if (!m.ParamCount(c, 1, 1) || !Name(m, c, 0, &name)) return;
        const Algorithm* alg = Find(m, c, name);
        if (!alg) return;
        size_t bytes = alg->source.size();
        if (m.ReplyFits(c, ieee_block::Header(bytes).size() + bytes))
            ieee_block::AppendBytes(alg->source, &c.reply);
    });
    t.Add("ALGorithm:CATalog", nullptr, [](M& m, ScpiCall& c) {
        if (!m.ParamCount(c, 0, 0)) return;
        // Names come in the map's sorted order, as 'A','B'. An algorithm without a source is left
        // out, and with none to list nothing is added to the reply.
        for (const auto& [name, alg] : m.algorithms.All())
            if (!alg.source.empty()) c.reply += (c.reply.empty() ? "'" : ",'") + name + "'";
    });
    t.Add(
        "ALGorithm:DELete",
        [](M& m, ScpiCall& c) {
            std::string name;
            // Find comes before Erase so that an unknown name is reported; Erase's own result is
            // not looked at.
            if (m.ParamCount(c, 1, 1) && Name(m, c, 0, &name) && Find(m, c, name))
                m.algorithms.Erase(name);
        },
        nullptr);
    t.Add("ALGorithm[:EXPLicit]:SCALar", SetScalar, GetScalar);
    t.Add("ALGorithm[:EXPLicit]:ARRay", SetArray, GetArray);
    // Only checks that no parameter came. Definitions and variables take effect at once, so there
    // is nothing to apply here.
    t.Add(
        "ALGorithm:UPDate", [](M& m, ScpiCall& c) { m.ParamCount(c, 0, 0); }, nullptr);
}
