#!/usr/bin/env bash
# Fails when a lambda or a braced temporary is written inside a `co_await` operand. g++ 12 destroys
# an aggregate temporary made there twice (a lambda is one), so whatever it captured or holds is
# freed twice; clang is clean, so a build with it would never show the fault. Name the temporary on
# a line of its own and await the name. Code examples in comments (lines indented four spaces past
# the `//`, and `co_await` spans in backticks) are checked like code, since they are what gets copied.
# Checks the tracked sources, or the files given.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -eq 0 ]; then
    mapfile -t files < <(git ls-files '*.h' '*.cpp')
else
    files=("$@")
fi

perl -e '
use strict;
use warnings;

# The code of a source as one string of the same length: comments and the insides of literals
# become spaces (newlines stay, so offsets keep their lines). Indented example lines of a `//`
# comment stay as code; backtick spans holding a co_await are returned to be checked on their own.
sub Code {
    my ($text) = @_;
    my @chars = split //, $text;
    my ($out, @spans) = ("");
    my $n = @chars;
    my $i = 0;
    my $line = 1;
    while ($i < $n) {
        my $c = $chars[$i];
        my $next = $i + 1 < $n ? $chars[$i + 1] : "";
        my $before = $i > 0 ? $chars[$i - 1] : "";
        if ($c eq "/" && $next eq "/") {
            my $end = index($text, "\n", $i);
            $end = $n if $end < 0;
            my $comment = substr($text, $i, $end - $i);
            if ($comment =~ m{^//( {4,}\S.*)$}) {
                $out .= "  " . $1;
            } else {
                push @spans, map { [$line, $_] } grep { /\bco_await\b/ } ($comment =~ /`([^`]*)`/g);
                $out .= " " x length($comment);
            }
            $i = $end;
        } elsif ($c eq "/" && $next eq "*") {
            my $end = index($text, "*/", $i + 2);
            $end = $end < 0 ? $n : $end + 2;
            my $comment = substr($text, $i, $end - $i);
            push @spans, map { [$line, $_] } grep { /\bco_await\b/ } ($comment =~ /`([^`]*)`/g);
            (my $blank = $comment) =~ s/[^\n]/ /g;
            $line += ($comment =~ tr/\n//);
            $out .= $blank;
            $i = $end;
        } elsif ($c eq "R" && $next eq "\"" && substr($text, $i < 3 ? 0 : $i - 3, $i < 3 ? $i : 3) =~ /(?:^|[^A-Za-z0-9_])(?:u8|u|U|L)?$/) {
            my $open = index($text, "(", $i + 2);
            my $delimiter = substr($text, $i + 2, $open - $i - 2);
            my $end = index($text, ")" . $delimiter . "\"", $open);
            $end = $end < 0 ? $n : $end + length($delimiter) + 2;
            (my $blank = substr($text, $i, $end - $i)) =~ s/[^\n]/ /g;
            $line += ($blank =~ tr/\n//);
            $out .= $blank;
            $i = $end;
        } elsif ($c eq "\"" || ($c eq "\x27" && $before !~ /[A-Za-z0-9_]/)) {
            my $j = $i + 1;
            $j += $chars[$j] eq "\\" ? 2 : 1 while $j < $n && $chars[$j] ne $c && $chars[$j] ne "\n";
            $out .= " " x ($j + 1 - $i);
            $i = $j + 1;
        } else {
            $line++ if $c eq "\n";
            $out .= $c;
            $i++;
        }
    }
    return ($out, @spans);
}

# Where in `code`, from offset `from` (just past a co_await), the operand holds a lambda or a
# braced temporary; -1 when it holds neither. The operand ends at a `;` or `,` outside brackets,
# or at a bracket that closes one opened before it.
sub Offending {
    my ($code, $from) = @_;
    my $depth = 0;
    my $previous = "(";
    for (my $i = $from; $i < length($code); $i++) {
        my $c = substr($code, $i, 1);
        next if $c =~ /\s/;
        if ($c eq "{") {
            return $i;
        } elsif ($c eq "[") {
            # A subscript follows a name or a closing bracket; anything else opens a lambda.
            return $i if $previous !~ /[A-Za-z0-9_)\]>]/;
            $depth++;
        } elsif ($c eq "(") {
            $depth++;
        } elsif ($c =~ /[)\]}]/) {
            return -1 if --$depth < 0;
        } elsif ($c eq ";" || ($c eq "," && $depth == 0)) {
            return -1;
        }
        $previous = $c;
    }
    return -1;
}

sub LineOf {
    my ($code, $offset) = @_;
    return 1 + (substr($code, 0, $offset) =~ tr/\n//);
}

my $status = 0;
for my $file (@ARGV) {
    open(my $in, "<", $file) or die "$file: $!\n";
    my $text = do { local $/; <$in> };
    my ($code, @spans) = Code($text);
    while ($code =~ /(?<![A-Za-z0-9_])co_await(?![A-Za-z0-9_])/g) {
        my $end = pos($code);
        next if substr($code, 0, $end - 8) =~ /operator\s*$/;
        my $at = Offending($code, $end);
        next if $at < 0;
        print "$file:" . LineOf($code, $at) . ": a lambda or braced temporary inside a co_await operand (g++ 12 destroys it twice): name it first\n";
        $status = 1;
    }
    for my $span (@spans) {
        my ($line, $snippet) = @$span;
        while ($snippet =~ /(?<![A-Za-z0-9_])co_await(?![A-Za-z0-9_])/g) {
            next if Offending($snippet, pos($snippet)) < 0;
            print "$file:$line: a lambda or braced temporary inside a co_await operand, in a comment (g++ 12 destroys it twice): name it first\n";
            $status = 1;
        }
    }
}
print "No co_await operand holds a lambda or a braced temporary.\n" if $status == 0;
exit $status;
' "${files[@]}"
