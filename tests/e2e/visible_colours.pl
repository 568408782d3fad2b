#!/usr/bin/perl
# Reads a screen as `tmux capture-pane -p -e` gives it and writes it again
# with the colours and attributes that show: every cell keeps its character,
# background, reverse, underline and strike-through; foreground, bold, dim,
# italics, blink and hiding count only for a cell that is not a blank (or is
# a reversed one). The colour a blank was drawn in does not show, and it
# depends on how the screen came about (a backend leaves a blank alone that
# is a blank already), so it is left out. Blanks at the end of a row are
# left out whatever their background (tmux gives them only when a colour
# change follows them, and never gives the cells a clear left), unless they
# show a line or are reversed. Each row starts from the default colours and
# says each change once, as tmux does:
#
#   ESC [ 0 ; attributes ; foreground ; background m
#
# with 30-37 and 90-97 for colours 0-15 (40-47 and 100-107 behind), 38;5;N
# and 48;5;N above them, 38;2;R;G;B for true colour.
use strict;
use warnings;

binmode STDIN, ':encoding(UTF-8)';
binmode STDOUT, ':encoding(UTF-8)';

my @ATTRIBUTES = (
    [1, 22, 'bold'], [2, 22, 'dim'], [3, 23, 'italics'], [4, 24, 'underline'],
    [5, 25, 'blink'], [7, 27, 'reverse'], [8, 28, 'hidden'], [9, 29, 'strike'],
);
my %ON  = map { $_->[0] => $_->[2] } @ATTRIBUTES;
my %OFF;
push @{ $OFF{ $_->[1] } }, $_->[2] for @ATTRIBUTES;
my %CODE = map { $_->[2] => $_->[0] } @ATTRIBUTES;
my @ORDER = map { $_->[2] } @ATTRIBUTES;
# What a blank shows of its attributes.
my %SHOWN_ON_BLANK = (reverse => 1, underline => 1, strike => 1);

sub default_state { return { fg => '', bg => '', map { $_ => 0 } @ORDER } }

# The capture's colour state runs on from row to row.
my $state = default_state();

sub colour_after {
    my ($codes) = @_;
    my $kind = shift @$codes // '';
    return $kind eq '5' ? (shift @$codes // '') : join(',', splice(@$codes, 0, 3));
}

sub apply {
    my ($parameters) = @_;
    my @codes = split /[;:]/, ($parameters eq '' ? '0' : $parameters);
    while (@codes) {
        my $c = shift @codes;
        $c = 0 if $c eq '';
        if    ($c == 0)                { $state = default_state() }
        elsif (exists $ON{$c})         { $state->{ $ON{$c} } = 1 }
        elsif (exists $OFF{$c})        { $state->{$_} = 0 for @{ $OFF{$c} } }
        elsif ($c >= 30 && $c <= 37)   { $state->{fg} = $c - 30 }
        elsif ($c >= 90 && $c <= 97)   { $state->{fg} = $c - 90 + 8 }
        elsif ($c == 38)               { $state->{fg} = colour_after(\@codes) }
        elsif ($c == 39)               { $state->{fg} = '' }
        elsif ($c >= 40 && $c <= 47)   { $state->{bg} = $c - 40 }
        elsif ($c >= 100 && $c <= 107) { $state->{bg} = $c - 100 + 8 }
        elsif ($c == 48)               { $state->{bg} = colour_after(\@codes) }
        elsif ($c == 49)               { $state->{bg} = '' }
    }
}

sub colour_code {
    my ($colour, $base, $bright, $extended) = @_;
    return () if $colour eq '';
    return ("$extended;2;" . join(';', split /,/, $colour)) if $colour =~ /,/;
    return ($base + $colour) if $colour < 8;
    return ($bright + $colour - 8) if $colour < 16;
    return ("$extended;5;$colour");
}

sub sgr {
    my ($s) = @_;
    my @parts = (0, (map { $s->{$_} ? $CODE{$_} : () } @ORDER),
        colour_code($s->{fg}, 30, 90, 38), colour_code($s->{bg}, 40, 100, 48));
    return "\e[" . join(';', @parts) . 'm';
}

sub key { my ($s) = @_; return join('|', map { $s->{$_} } ('fg', 'bg', @ORDER)) }

while (my $line = <STDIN>) {
    chomp $line;
    my @cells;
    while (length $line) {
        if ($line =~ s/^\e\[([0-9;:]*)m//) { apply($1); next }
        next if $line =~ s/^\e[^a-zA-Z]*[a-zA-Z]?//;
        $line =~ s/^(.)//s;
        push @cells, [$1, {%$state}];
    }
    pop @cells while @cells && $cells[-1][0] eq ' '
        && !grep { $cells[-1][1]{$_} } keys %SHOWN_ON_BLANK;
    my $shown = default_state();
    my $out = '';
    for my $cell (@cells) {
        my ($character, $s) = @$cell;
        my $wanted = {%$s};
        if ($character eq ' ' && !$s->{reverse}) {
            $wanted->{fg} = $shown->{fg};
            $wanted->{$_} = $SHOWN_ON_BLANK{$_} ? $s->{$_} : $shown->{$_} for @ORDER;
        }
        if (key($wanted) ne key($shown)) {
            $out .= sgr($wanted);
            $shown = $wanted;
        }
        $out .= $character;
    }
    print $out, "\n";
}
