# The page's words: one table per language, en.txt and pl.txt beside this
# file, each line a key and its text. Used by scripts/web as the page is
# built, and by the page's tests:
#
#   python3 words.py check                 the tables hold the same keys
#   python3 words.py json DIR              words-en.json and words-pl.json
#                                          in DIR, each language's whole table
#   python3 words.py scripts FILE...       each script given the English it
#                                          asks for, before its own code
#
# and, imported, fill_markup() and script_words() for the build.
#
# A text may hold {0} ... {9}, its arguments, and {k|one|few|many}, the
# form that argument k's count takes (English has two forms, Polish
# three: 1 trójkąt, 2 trójkąty, 5 trójkątów), and \n for a new line. The
# keys under "frame." are the panel's words written by its C++
# (panel/words.cmake builds the English ones into the program); the
# names and sentences of the "without it" switches are English in
# tools/passes/without, which the tools read too, and Polish in pl.txt.
import html
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..'))
LANGUAGES = ('en', 'pl')


def read(language):
    """The table of `language` in its order: {key: text}."""
    words = {}
    with open(os.path.join(HERE, language + '.txt'), encoding='utf-8') as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip('\n')
            if not line.strip() or line.startswith('#'):
                continue
            found = re.match(r'([a-z0-9][a-z0-9.\-]*)\s+(\S.*)$', line)
            if not found:
                sys.exit(f'{language}.txt line {number}: not a key and its text: {line}')
            key, text = found[1], found[2].replace('\\n', '\n')
            if key in words:
                sys.exit(f'{language}.txt line {number}: {key} is in the table twice')
            words[key] = text
    if language == 'en':
        with open(os.path.join(ROOT, 'tools', 'passes', 'without'), encoding='utf-8') as steps:
            for line in steps:
                if re.match('[a-z]', line):
                    field = [f.strip() for f in line.split('|')]
                    words[f'without.{field[0]}.name'] = field[6]
                    words[f'without.{field[0]}.why'] = field[7]
    return words


def tables():
    """Every language's table, checked to hold the keys of the others and
    the same arguments in each text."""
    all = {language: read(language) for language in LANGUAGES}
    for language, words in all.items():
        for other, theirs in all.items():
            missing = [key for key in theirs if key not in words]
            if missing:
                sys.exit(f'{language}.txt has no text for {", ".join(missing)} ({other}.txt has)')
    for key, text in all['en'].items():
        for language in LANGUAGES[1:]:
            if arguments(text) != arguments(all[language][key]):
                sys.exit(f'{language}.txt: {key} takes the arguments {sorted(arguments(all[language][key]))}, '
                         f'en.txt {sorted(arguments(text))}')
    return all


def arguments(text):
    return set(re.findall(r'\{(\d)', text))


def fill_markup(text, all):
    """Markup with each element's words put in, in English or in the
    language its data-words attribute names: data-w="key" for its text,
    written where the element is empty, and data-w-NAME="key" for its
    attribute NAME."""
    def words(tag):
        found = re.search(r'\bdata-words="([a-z]+)"', tag)
        return all[found[1] if found else 'en']

    def tag(m):
        t = m[0]
        t = re.sub(r'data-w-([a-z\-]+)="([^"]+)"',
                   lambda a: f'{a[1]}="{html.escape(words(t)[a[2]])}" {a[0]}', t)
        return t
    text = re.sub(r'<[a-z][^<>]*\bdata-w[^<>]*>', tag, text)
    return re.sub(r'(<([a-z0-9]+)\b[^<>]*?\bdata-w="([^"]+)"[^<>]*>)(</\2>)',
                  lambda m: m[1] + html.escape(words(m[1])[m[3]], quote=False) + m[4], text)


def script_words(text, words):
    """The English of the keys a script names, each a quoted string of its
    own ('page.play'), and of every key under a prefix it names in a
    comment "Words: prefix.*"; one it asks for by word('key') must be in
    the table."""
    keys = {key for key in re.findall(r"""['"]([a-z0-9][a-z0-9.\-]*)['"]""", text) if key in words}
    for prefix in re.findall(r'Words: ([a-z0-9.\-]+\.)\*', text):
        keys |= {key for key in words if key.startswith(prefix)}
    unknown = sorted(set(re.findall(r"\bword\('([a-z0-9.\-]+)'\s*[,)]", text)) - set(words))
    if unknown:
        sys.exit(f'words: no text for {", ".join(unknown)}')
    return json.dumps({key: words[key] for key in sorted(keys)}, ensure_ascii=False, separators=(',', ':'))


if __name__ == '__main__':
    if sys.argv[1:2] == ['check'] and len(sys.argv) == 2:
        tables()
    elif sys.argv[1:2] == ['json'] and len(sys.argv) == 3:
        for language, words in tables().items():
            with open(os.path.join(sys.argv[2], f'words-{language}.json'), 'w', encoding='utf-8') as out:
                json.dump(words, out, ensure_ascii=False, separators=(',', ':'))
    elif sys.argv[1:2] == ['scripts']:
        english = tables()['en']
        for name in sys.argv[2:]:
            with open(name, encoding='utf-8') as script:
                code = script.read()
            used = script_words(code, english)
            with open(name, 'w', encoding='utf-8') as script:
                script.write(('Object.assign(tessavorWords.english, ' + used + ');\n' if used != '{}' else '') + code)
    else:
        sys.exit('usage: words.py check | json DIR | scripts FILE...')
