#!/usr/bin/perl
# Replace All's independent reference: perl's s///g on real texts that Debian packages install (the head of
# a licence, and message catalogues in Russian, Japanese, German and French), over a hand-written and a
# generated table of patterns, replacements and flags. Writes the texts, the cases and perl's result of each
# case on each text for the tests to hold Replace All against (tests/scripts/replace_all_perl.sh).
#   perl_reference.pl OUT-FOLDER
# Writes OUT-FOLDER/cases.txt (every case), OUT-FOLDER/sample.txt (the cases run through the real Replace
# dialog, on shorter texts) and prints one line: "cases N texts M runs R left out L".
#
# File format, one record per line, fields separated by tabs, each text field escaped (\\ \t \n \r):
#   T id text
#   C id origin regex ignore-case whole-word find replacement
#   R case-id text-id occurrences expected
#
# How perl is made to mean what the program means:
#   - the program's text breaks lines with CR LF, perl's with LF: the program gets the text with CR LF, and
#     its result is compared with LF again; patterns use $, ^, \R and \s+ for line breaks, never a single
#     \r, \n, \s or \v, which the program never lets take half a CR LF (perl has no such pair);
#   - PCRE2 without UCP: \d, \s, \w, \b and the POSIX classes are ASCII, so perl runs with /a;
#   - multi-line mode always: /m;
#   - whole word: the program's word characters are letters, marks, numbers and connectors of any script,
#     so perl's pattern gets the same look-arounds, (?<![\p{L}\p{M}\p{N}\p{Pc}])(?:...)(?![...]);
#   - plain text: quoted, with only the ASCII letters folded when case is ignored, as the program does.
# Where PCRE2 and perl genuinely differ, the case or the pairing is left out and counted:
#   - case folding: perl folds fully (sharp s matches "ss"), PCRE2 simply; perl runs with /aa, which keeps
#     ASCII and non-ASCII apart, and texts or patterns with the few non-ASCII letters that fold to ASCII
#     (the Kelvin sign, long s, dotted capital I) are left out of caseless cases;
#   - case forcing in the replacement (\U \L \u \l): perl maps fully (sharp s becomes "SS", \u makes a
#     title-case letter), PCRE2 simply; such cases are left out on texts holding letters whose full mapping
#     differs;
#   - a pattern that recurses as a whole, with whole word: perl's look-arounds would take part in every
#     recursion, the program's do not; left out.
use strict;
use warnings;
use utf8;
use open qw(:std :encoding(UTF-8));

my $out = shift or die "usage: perl_reference.pl OUT-FOLDER\n";
my $word = '[\p{L}\p{M}\p{N}\p{Pc}]';

# ---- The texts ----

sub read_file {
    my ($path) = @_;
    open my $f, '<:encoding(UTF-8)', $path or die "cannot read $path: $!\n";
    local $/;
    return scalar <$f>;
}

# The translations of a message catalogue, in the catalogue's order.
sub read_mo {
    my ($path) = @_;
    open my $f, '<:raw', $path or die "cannot read $path: $!\n";
    local $/;
    my $data = <$f>;
    my ($magic, undef, $n, $originals, $translations) = unpack 'V5', $data;
    die "$path is not a little-endian message catalogue\n" unless $magic == 0x950412de;
    my @messages;
    for my $i (0 .. $n - 1) {
        my ($idLength) = unpack 'V', substr($data, $originals + 8 * $i, 4);
        next if $idLength == 0;    # the header
        my ($length, $offset) = unpack 'V2', substr($data, $translations + 8 * $i, 8);
        my $text = substr($data, $offset, $length);
        $text =~ s/\0.*//s;        # the first plural form
        utf8::decode($text) or die "$path: a translation is not UTF-8\n";
        push @messages, $text;
    }
    return @messages;
}

# Messages from the middle of a catalogue (the head is mostly technical), joined into lines.
sub catalogue_text {
    my ($language) = @_;
    my @messages = read_mo("/usr/share/locale/$language/LC_MESSAGES/libc.mo");
    my @lines;
    for my $message (@messages[300 .. $#messages]) {
        next if length $message < 20 || $message =~ /[\t\r]/;
        $message =~ s/\n+\z//;
        push @lines, $message;
        last if @lines == 45;
    }
    return join("\n", @lines);
}

my @license = split /\n/, read_file('/usr/share/common-licenses/GPL-3');
my @texts = (
    ['en', join("\n", @license[0 .. 59]) . "\n"],
    ['ru', catalogue_text('ru')],
    ['ja', catalogue_text('ja')],
    ['de', catalogue_text('de')],
    ['fr', catalogue_text('fr') . "\n"],
);
for (@texts) {
    die "text $_->[0] is too short\n" if length $_->[1] < 1000;
    die "text $_->[0] holds a CR\n" if $_->[1] =~ /\r/;
}

# ---- The cases ----
# Each: [find, replacement, perl replacement (an expression for s///e), flags]; flags: r regex, i ignore
# case, w whole word. The perl expression sees $&, $1 ... and %+ of the match.

my @hand = (
    # literals with metacharacters
    ['\.', '!', '"!"', 'r'],
    ['\(s\)', '[s]', '"[s]"', 'r'],
    ['%s', '<S>', '"<S>"', 'r'],
    ['\[.*?\]', '{$0}', '"{$&}"', 'r'],
    ['\+|\*|\?', '#', '"#"', 'r'],
    # classes
    ['[aeiou]', '*', '"*"', 'r'],
    ['[^\s\w]', '', '""', 'r'],
    ['[[:punct:]]+', '#', '"#"', 'r'],
    ['\d+', '<$0>', '"<$&>"', 'r'],
    ['[А-Яа-яЁё]+', '_', '"_"', 'r'],
    ['\p{Lu}', '^', '"^"', 'r'],
    ['[\x{3040}-\x{309F}]+', '(ひ)', '"(ひ)"', 'r'],
    ['[^a-z\n]+', '_', '"_"', 'r'],
    ['\S+', 'w', '"w"', 'r'],
    # word boundaries
    ['\bthe\b', 'THE', '"THE"', 'r'],
    ['\b\w', '[$0]', '"[$&]"', 'r'],
    ['\w+\b', '$0.', '"$&."', 'r'],
    ['\B\w\B', '', '""', 'r'],
    # anchors
    ['^', '> ', '"> "', 'r'],
    ['$', ';', '";"', 'r'],
    ['^$', '(empty)', '"(empty)"', 'r'],
    ['^(\S+)', '$1:', '"$1:"', 'r'],
    ['\A', '[start]', '"[start]"', 'r'],
    ['\z', '[end]', '"[end]"', 'r'],
    ['\Z', '[end]', '"[end]"', 'r'],
    ['^\s+|\s+$', '', '""', 'r'],
    ['(\S)$', '$1|', '"$1|"', 'r'],
    # alternation
    ['the|of|and', '_', '"_"', 'r'],
    ['fr|free|freedom', '<$0>', '"<$&>"', 'r'],
    ['a|ab', 'X', '"X"', 'r'],
    ['и|не|в', '·', '"·"', 'r'],
    # greedy and lazy quantifiers, empty matches
    ['o+', '0', '"0"', 'r'],
    ['o*', '-', '"-"', 'r'],
    ['o*?', '-', '"-"', 'r'],
    ['e{2}', 'E2', '"E2"', 'r'],
    ['\w{3,5}', '$0|', '"$&|"', 'r'],
    ['\w{3,5}?', '$0|', '"$&|"', 'r'],
    ['.*', '[$0]', '"[$&]"', 'r'],
    ['.*?', '|', '"|"', 'r'],
    ['x*', '-', '"-"', 'r'],
    ['\b', '|', '"|"', 'r'],
    ['(?=e)', '^', '"^"', 'r'],
    ['(?>\w+)s', '<$0>', '"<$&>"', 'r'],
    ['\w++', 'w', '"w"', 'r'],
    # groups and every replacement form
    ['(\w)(\w)', '$2$1', '"$2$1"', 'r'],
    ['(\w)(\w)', '${2}${1}0', '"${2}${1}0"', 'r'],
    ['(?:ab)+', '[$0]', '"[$&]"', 'r'],
    ['(?<first>\w+) (?<second>\w+)', '${second} ${first}', '"$+{second} $+{first}"', 'r'],
    ['(\w)\1', '<$1$1>', '"<$1$1>"', 'r'],
    ['(?|(a)|(e))', '[$1]', '"[$1]"', 'r'],
    ['(a)|b', '${1:+yes:no}', 'defined $1 ? "yes" : "no"', 'r'],
    ['(a)|b', '${1:-none}', 'defined $1 ? $1 : "none"', 'r'],
    ['(a)|b', '[$1]', '"[" . ($1 // "") . "]"', 'r'],
    ['(e)(x)?', '${2:+X:$1$1}', 'defined $2 ? "X" : "$1$1"', 'r'],
    ['\w+', '$$', '"\$"', 'r'],
    ['\w+', '\$0', '"\$0"', 'r'],
    ['\w+', '\t$0', '"\t$&"', 'r'],
    ['\w+', '\x{263A}', '"\x{263A}"', 'r'],
    ['\w+', '\\\\', '"\\\\"', 'r'],
    ['\w+', '\{$0\}', '"{$&}"', 'r'],
    ['(\w)(\w*)', '\u$1$2', 'ucfirst($1) . $2', 'r'],
    ['\w+', '\U$0\E!', 'uc($&) . "!"', 'r'],
    ['\w+', '\L$0', 'lc $&', 'r'],
    ['\w+', '\l$0', 'lcfirst $&', 'r'],
    ['[\p{L}]+', '\U$0', 'uc $&', 'r'],
    ['(\p{L})(\p{L}*)', '\u$1\L$2', 'ucfirst($1) . lc($2)', 'r'],
    ['\w+', '', '""', 'r'],
    # look-around
    ['(?<=\w)\w', '.', '"."', 'r'],
    ['(?<=e)s', 'S', '"S"', 'r'],
    ['o(?=n)', '0', '"0"', 'r'],
    ['(?<!\w)\w', '\U$0', 'uc $&', 'r'],
    ['(?<=\s)\S+(?=\s)', '_', '"_"', 'r'],
    ['(?<![\p{L}])\p{L}', '*', '"*"', 'r'],
    ['(?<=[\p{Han}\p{Katakana}])(?=[\p{Hiragana}])', '|', '"|"', 'r'],
    ['(\w+)\K:', ' :', '" :"', 'r'],
    # line breaks
    ['\R', ' / ', '" / "', 'r'],
    ['\s+', ' ', '" "', 'r'],
    ['\h+', '_', '"_"', 'r'],
    ['.$', '', '""', 'r'],
    # options in the pattern
    ['(?i)the', 'the', '"the"', 'r'],
    ['(?x) th e \s+ \w+  # an article and its word', '<$0>', '"<$&>"', 'r'],
    ['\((?:[^()]++|(?R))*\)', '()', '"()"', 'r'],
    # case-insensitive, other scripts
    ['при', 'ПРИ', '"ПРИ"', 'ri'],
    ['ОШИБКА|файл', '[$0]', '"[$&]"', 'ri'],
    ['FÜR', 'für', '"für"', 'ri'],
    ['ÉTÉ|À', '_', '"_"', 'ri'],
    ['ß', 'ss', '"ss"', 'ri'],
    ['[ä-ü]+', '_', '"_"', 'ri'],
    ['THE', '_', '"_"', 'ri'],
    # whole word, regular expression
    ['free|freedom', 'X', '"X"', 'rw'],
    ['fr\w*', '<$0>', '"<$&>"', 'rw'],
    ['\w{2}', '__', '"__"', 'rw'],
    ['of|the', '_', '"_"', 'rwi'],
    ['\p{L}+', 'w', '"w"', 'rw'],
    ['не|в', '_', '"_"', 'rw'],
    ['ファイル', '[F]', '"[F]"', 'rw'],
    ['%s', 'X', '"X"', 'rw'],
    ['x*', '-', '"-"', 'rw'],
    ['(?x) d e r   # an article', 'DER', '"DER"', 'rw'],
    ['\Qe.g.', 'EG', '"EG"', 'rw'],
    ['(\w+)\K:', ' :', '" :"', 'rw'],
    # plain text, with and without case and whole word
    ['the', 'THE', undef, ''],
    ['The', 'the', undef, 'i'],
    ['%s', '%S', undef, ''],
    ['.', '!', undef, ''],
    ['(', '[', undef, ''],
    ['is', 'IS', undef, 'w'],
    ['of', '_', undef, 'wi'],
    ['не', 'НЕ', undef, 'w'],
    ['Datei', 'FILE', undef, 'i'],
    ['ファイル', 'file', undef, ''],
    ['%s', 'X', undef, 'w'],
    ['É', 'E', undef, 'i'],
);

# Perl's pattern for a case: the program's rules in perl's words.
sub perl_pattern {
    my ($find, $flags) = @_;
    my $pattern;
    if ($flags =~ /r/) {
        $pattern = $find;
        # \Q in a pattern taken from a variable is no escape to perl; quote what follows it.
        $pattern =~ s/\\Q(.*)\z/quotemeta($1)/se;
    } else {
        $pattern = join '', map {
            ($flags =~ /i/ && /[A-Za-z]/) ? '[' . lc($_) . uc($_) . ']' : quotemeta($_)
        } split //, $find;
    }
    # An extended-mode comment runs to the end of its line: end the line before anything closes the pattern.
    $pattern .= "\n" if $pattern =~ /\(\?x\)/;
    $pattern = "(?<!$word)(?:$pattern)(?!$word)" if $flags =~ /w/;
    # Caseless: the program's regular expressions fold by Unicode's simple folding; plain text folds only
    # ASCII, which the character classes above already spell out.
    return ($flags =~ /r/ && $flags =~ /i/) ? qr/(?^aami:$pattern)/ : qr/(?^am:$pattern)/;
}

sub perl_result {
    my ($text, $find, $expression, $flags) = @_;
    my $pattern = perl_pattern($find, $flags);
    my $result = $text;
    my $count;
    if (defined $expression) {
        my $code = eval "sub { $expression }" or die "perl expression $expression: $@\n";
        $count = $result =~ s/$pattern/$code->()/ge;
    } else {
        my $literal = $_[4];
        $count = $result =~ s/$pattern/$literal/g;
    }
    return (($count || 0), $result);
}

# Letters whose case mapping perl does fully and PCRE2 simply, and non-ASCII letters folding to ASCII.
sub has_full_mapping {
    my ($text) = @_;
    for my $c (split //, $text) {
        next if $c =~ /[\x00-\x7F]/;
        return 1 if length(uc $c) > 1 || length(lc $c) > 1 || ucfirst($c) ne uc($c);
    }
    return 0;
}
sub has_ascii_folding_letter {
    return $_[0] =~ /[\x{212A}\x{017F}\x{0130}\x{212B}]/;
}

# ---- The generated table ----
srand(20);
my @generated;
{
    my @words;
    for my $t (@texts) {
        my %seen;
        push @words, grep { length >= 3 && !$seen{$_}++ } $t->[1] =~ /(\p{L}+)/g;
    }
    my @forms = (    # replacement forms that need no group, and those that need group 1
        [['X', '"X"'], ['', '""'], ['[$0]', '"[$&]"'], ['$0$0', '"$&$&"'], ['\U$0', 'uc $&'], ['\t', '"\t"'],
         ['$$', '"\$"'], ['\x{2192}', '"\x{2192}"']],
        [['<$1>', '"<" . ($1 // "") . ">"'], ['${1:+Y:N}', 'defined $1 ? "Y" : "N"'],
         ['${1:-d}', 'defined $1 ? $1 : "d"'], ['\L$1\E$0', 'lc($1 // "") . $&']],
    );
    my $pick = sub { $_[int rand @_] };
    for my $n (1 .. 160) {
        my $w = $pick->(@words);
        my $w2 = $pick->(@words);
        my $first = substr($w, 0, 1);
        my $rest = substr($w, 1);
        my @shapes = (
            [$w, 0],
            ["\\b$w", 0],
            ["$w\\b", 0],
            ["($first)($rest)", 1],
            ["$w|$w2", 0],
            ["(?<=$first)$rest", 0],
            ["(?i)" . uc($w), 0],
            ['[' . join('', sort(split //, $w)) . ']+', 0],
            [substr($w, 0, 2) . '\w*', 0],
            ["(" . substr($w, 0, 2) . ")?" . substr($w, 2), 1],
            ["$first.{1,3}?", 0],
            ["$w(?=\\s)", 0],
            ["(?<!\\w)$first", 0],
            ["\\b(\\w)$rest", 1],
            [substr($w, 0, 2) . '*', 0],
        );
        my ($find, $groups) = @{$pick->(@shapes)};
        my $form = $pick->(@{$forms[$groups && rand() < 0.6 ? 1 : 0]});
        my $flags = 'r';
        $flags .= 'i' if rand() < 0.4;
        $flags .= 'w' if rand() < 0.35;
        push @generated, [$find, $form->[0], $form->[1], $flags];
        # and a plain-text case from the same word
        my $plainFind = rand() < 0.5 ? $w : ucfirst(lc $w);
        my $plainFlags = (rand() < 0.5 ? 'i' : '') . (rand() < 0.4 ? 'w' : '');
        push @generated, [$plainFind, $pick->('X', '<>', '$1', ''), undef, $plainFlags] if $n % 2;
    }
}

# ---- The output ----

sub escaped {
    my ($s) = @_;
    $s =~ s/\\/\\\\/g;
    $s =~ s/\t/\\t/g;
    $s =~ s/\n/\\n/g;
    $s =~ s/\r/\\r/g;
    return $s;
}

open my $cases, '>', "$out/cases.txt" or die "cannot write $out/cases.txt: $!\n";
open my $sample, '>', "$out/sample.txt" or die "cannot write $out/sample.txt: $!\n";
for my $t (@texts) {
    print $cases "T\t$t->[0]\t" . escaped($t->[1]) . "\n";
    # The dialog runs on the first lines of each text.
    my $short = join("\n", (split /\n/, $t->[1])[0 .. 7]) . "\n";
    print $sample "T\t$t->[0]\t" . escaped($short) . "\n";
}

my ($caseCount, $runs, $leftOut) = (0, 0, 0);
my $id = 0;
for my $table (['hand', \@hand], ['generated', \@generated]) {
    my ($origin, $list) = @$table;
    for my $case (@$list) {
        my ($find, $replacement, $expression, $flags) = @$case;
        ++$id;
        my $regex = $flags =~ /r/ ? 1 : 0;
        my $ignore = $flags =~ /i/ ? 1 : 0;
        my $whole = $flags =~ /w/ ? 1 : 0;
        my $forcing = $regex && $replacement =~ /\\[ULul]/;
        if ($whole && $find =~ /\(\?R\)/) {
            ++$leftOut;
            next;
        }
        my $line = "C\t$id\t$origin\t$regex\t$ignore\t$whole\t" . escaped($find) . "\t" . escaped($replacement) . "\n";
        print $cases $line;
        # The dialog's sample: every hand-written case whose number is a multiple of 6, on one text each.
        my $inSample = $origin eq 'hand' && $id % 6 == 0;
        print $sample $line if $inSample;
        ++$caseCount;
        for my $t (@texts) {
            my $text = $t->[1];
            if ((($ignore || $find =~ /\(\?i\)/) && (has_ascii_folding_letter($text) || has_ascii_folding_letter($find))) ||
                ($forcing && has_full_mapping($text))) {
                ++$leftOut;
                next;
            }
            my ($count, $expected) = perl_result($text, $find, $expression, $flags, $replacement);
            print $cases "R\t$id\t$t->[0]\t$count\t" . escaped($expected) . "\n";
            ++$runs;
        }
        if ($inSample) {
            my $t = $texts[$id / 6 % @texts];
            my $short = join("\n", (split /\n/, $t->[1])[0 .. 7]) . "\n";
            unless (($ignore && has_ascii_folding_letter($short)) || ($forcing && has_full_mapping($short))) {
                my ($count, $expected) = perl_result($short, $find, $expression, $flags, $replacement);
                print $sample "R\t$id\t$t->[0]\t$count\t" . escaped($expected) . "\n";
            }
        }
    }
}
close $cases or die;
close $sample or die;
print "cases $caseCount texts " . scalar(@texts) . " runs $runs left out $leftOut\n";
