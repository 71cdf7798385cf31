/*
 * Runs axe-core inside the current page and reports each violation as a test failure; a checker
 * that cannot load or run counts as one too.
 */
#include "axe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "visits.h"

namespace web {

std::vector<std::string> axeViolations()
{
    // Read once per process, so a failed read stays empty for later calls.
    static const std::string axe = [] {
        std::ifstream in(TESSAVOR_AXE);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    if (axe.empty())
        return {"cannot read axe-core at " TESSAVOR_AXE " (scripts/setup browser installs it)"};
    // A newly loaded page has lost the script, hence the test on each call; the final 0 keeps the
    // evaluation's result a plain number.
    if (devtools::evaluate("typeof axe") != "object")
        devtools::evaluate(axe + "\n;0");
    const devtools::Json found = devtools::evaluate(
        "axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa']},"
        " resultTypes: ['violations']}).then(r => r.violations.map(v => v.id + ': ' + v.help + ' at '"
        " + v.nodes.map(n => n.target.join(' ')).join(', ')))");
    if (!found.is_array())
        return {"axe-core did not run: " + found.dump()};
    return found.get<std::vector<std::string>>();
}

void expectNoAxeViolations(const std::string& state)
{
    for (const std::string& v : axeViolations())
        ADD_FAILURE() << state << ": " << v;
}

}  // namespace web
