#!/usr/bin/env python3
"""Reads a header as Doxygen should see it: the plain // comments the headers carry become
documentation comments, so the reference is built from the same lines a reader of the header
sees. The comment block at the top describes the file; a comment before a declaration documents
it; a comment after a declaration on its line documents that declaration; a comment before
several declarations with no blank line between them documents each of them; a declaration
after a blank line needs a comment of its own."""
import re
import sys

COMMENT = re.compile(r'^(\s*)//(?![/!])(.*)$')
BLOCK = re.compile(r'^(\s*)/\*(?![*!])(.*)$')
TRAILING = re.compile(r'^(.*?[;,{}]\s*|.*?\S\s+)//(?![/<!])(.*)$')


def is_code(line):
    s = line.strip()
    return bool(s) and not s.startswith('//') and not s.startswith('#')


def opens_block(line):
    s = line.strip()
    return ('{' in s or '}' in s or s.endswith(':') or s.startswith('#')
            or s.startswith('template'))


def escape(text):
    """Backslashes in comments are text (\\x in a format string), not Doxygen commands."""
    return text.replace('\\', '\\\\')


def trailing(line):
    m = TRAILING.match(line)
    if m and line.count('"') % 2 == 0 and '"' not in m.group(1)[-3:]:
        return m.group(1) + '///<' + escape(m.group(2))
    return line


def main(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        lines = f.read().split('\n')
    out = []
    i = 0
    # C block comments (the C header) work alike: /* becomes /** and the first one is the file's.
    for n, line in enumerate(lines):
        b = BLOCK.match(line)
        if b:
            lines[n] = b.group(1) + ('/** @file\n' if n == 0 else '/**') + b.group(2)
    # The file's opening comment block describes the file.
    if i < len(lines) and COMMENT.match(lines[i]):
        out.append('//! @file')
        while i < len(lines) and COMMENT.match(lines[i]):
            out.append('//!' + escape(COMMENT.match(lines[i]).group(2)))
            i += 1
    while i < len(lines):
        m = COMMENT.match(lines[i])
        if not m:
            out.append(trailing(lines[i]))
            i += 1
            continue
        block = []
        while i < len(lines) and COMMENT.match(lines[i]):
            c = COMMENT.match(lines[i])
            block.append(c.group(1) + '///' + escape(c.group(2)))
            i += 1
        # Declarations that follow with no blank line: one line each, none opening a block.
        j = i
        while j < len(lines) and is_code(lines[j]) and not opens_block(lines[j]):
            j += 1
        while j > i and not lines[j - 1].strip():
            j -= 1
        decls = [l for l in lines[i:j] if l.strip().endswith(';')]
        if len(decls) >= 2:
            indent = m.group(1)
            out.append(indent + '///@{')
            out.extend(block)
            out.extend(trailing(l) for l in lines[i:j])
            out.append(indent + '///@}')
            i = j
        else:
            out.extend(block)
    sys.stdout.write('\n'.join(out))


if __name__ == '__main__':
    main(sys.argv[1])
