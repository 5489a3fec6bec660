unit Palette;

interface

implementation

end.
