#!/usr/bin/perl
# Walks an index file in key order with XBase::Index and prints one line per entry:
#   <key>\t<record number>
# Character keys are printed as hex of their bytes, numeric keys with %.17g. The first line is
#   type=<0|1> length=<key length>
# Exit status 2 when the module cannot open the file.
use strict;
use warnings;
use XBase::Index;

my $file = shift or die "usage: walk_index.pl FILE.NDX\n";
my $index = new XBase::Index $file;
if (not defined $index) {
	print STDERR XBase::Index->errstr;
	exit 2;
}
my $numeric = $index->{'key_type'} ? 1 : 0;
print "type=$numeric length=$index->{'key_length'}\n";
$index->prepare_select;
while (my ($key, $record) = $index->fetch) {
	my $text = $numeric ? sprintf('%.17g', $key) : unpack('H*', $key);
	print "$text\t$record\n";
}
