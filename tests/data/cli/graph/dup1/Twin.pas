unit Twin;

interface

implementation

end.
