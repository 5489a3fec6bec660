unit UpperExt;

interface

implementation

end.
