unit UpperOnly;

interface

implementation

end.
