#!/usr/bin/perl
# Looks through the memory of a running process for copies of secrets:
#
#   perl memory_pieces.pl PID LENGTH SECRET...
#
# Every writable mapping (the heap, the stacks, anonymous memory; mappings
# of a gigabyte or more, a sanitizer's shadow, are passed over) is read
# through /proc/PID/mem, and every copy found of a run of LENGTH bytes of a
# secret is printed as "MAPPING ADDRESS BYTES" (the address where the
# secret would start, the bytes there). The exit status is 0 when none was
# found, 1 when one was, 2 when the memory cannot be read.
use strict;
use warnings;
no warnings "portable";    # addresses of 64 bits

my ($pid, $length, @secrets) = @ARGV;
die "usage: $0 PID LENGTH SECRET...\n" unless defined $length && @secrets;

open(my $maps, '<', "/proc/$pid/maps") or exit 2;
open(my $mem, '<:raw', "/proc/$pid/mem") or exit 2;
my $found = 0;
my $read = 0;
while (my $line = <$maps>) {
    my ($low, $high, $perms, $name) =
      $line =~ /^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \S+\s*(.*)$/ or next;
    next unless $perms =~ /^rw/;
    $name = 'anonymous' if $name eq '';
    my ($from, $to) = (hex $low, hex $high);
    next if $to - $from >= 1 << 30;
    my $bytes = '';
    sysseek($mem, $from, 0) or next;
    defined(sysread($mem, $bytes, $to - $from)) or next;
    $read += length $bytes;
    for my $secret (@secrets) {
        my %copies;    # where a copy would start: every piece of it says the same
        for (my $start = 0; $start + $length <= length $secret; $start++) {
            my $piece = substr($secret, $start, $length);
            my $at = -1;
            $copies{ $at - $start } = 1 while ($at = index($bytes, $piece, $at + 1)) >= 0;
        }
        for my $copy (sort { $a <=> $b } keys %copies) {
            my $shown = substr($bytes, $copy < 0 ? 0 : $copy, length $secret);
            $shown =~ s/[^ -~]/./g;
            printf "%s 0x%x %s\n", $name, $from + $copy, $shown;
            $found = 1;
        }
    }
}
exit 2 if $read == 0;
exit $found;
